#pragma once

// Writes whose answer echoes the state now in force (a setting, a key code, a travel record, an
// advanced key, a macro page, a lighting record, a sleep time). The echo is decoded the way the
// request is laid out, so what was asked and what the keyboard now holds compare field by field;
// when they differ the keyboard did not take the request, whatever its answer looks like.

#include "device/device_base.h"
#include "protocol/enum_table.h"
#include "protocol/error.h"
#include "protocol/frame.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace vantrel {

namespace echo_detail {

// A decoded value in a message, where it has a short form: a number, or a setting's name.
template <typename T> std::string shortText(const T& value) {
    if constexpr (std::is_integral_v<T>)
        return std::to_string(value);
    else if constexpr (requires {
                           value.key.has_value();
                           value.value;
                       })
        return value.key ? std::string(nameOf(*value.key)) : std::to_string(value.value);
    else
        return {};
}

} // namespace echo_detail

// The failure of a write the keyboard answered with other state than was asked for.
template <typename T>
Error echoMismatch(const std::string& what, const T& asked, const T& answered) {
    const std::string askedText = echo_detail::shortText(asked);
    const std::string answeredText = echo_detail::shortText(answered);
    if (askedText.empty())
        return Error(ErrorKind::Refused, "The keyboard did not take the " + what +
                                             ": what it reports holding differs from what was "
                                             "written.");
    return Error(ErrorKind::Refused, "The keyboard did not take the " + what + " " + askedText +
                                         ": it reports " + answeredText + ".");
}

// Sends the frames (their answer echoes the first) and yields the decoded echo; fails with
// ErrorKind::Refused (see echoMismatch) when it is not `same` as the first frame decoded the
// same way. `what` names the setting or record for the message ("report rate", "key code");
// `same` leaves out fields that belong to the keyboard rather than to the request.
template <typename Decoder, typename Same = std::equal_to<>>
auto sendEchoedWrite(DeviceBase& base, std::vector<Frame> frames, Decoder decoder, std::string what,
                     Same same = {}) -> QCoro::Task<std::invoke_result_t<Decoder, const Bytes&>> {
    const Bytes request(frames.front().begin(), frames.front().end());
    auto answered = co_await base.sendProtocol(std::move(frames), decoder);
    const auto asked = decoder(request);
    if (!same(asked, answered))
        throw echoMismatch(what, asked, answered);
    co_return answered;
}

template <typename Decoder, typename Same = std::equal_to<>>
auto sendEchoedWrite(DeviceBase& base, Frame frame, Decoder decoder, std::string what,
                     Same same = {}) {
    return sendEchoedWrite(base, std::vector<Frame>(1, frame), std::move(decoder), std::move(what),
                           std::move(same));
}

} // namespace vantrel
