/*
 * Answers the Touch requests for a keyboard's haptic motors and keeps what the program sent for
 * later reading. handle() picks a method by the second byte of the request, and each method builds
 * one answer frame. A waveform passes through startUpdate(), sendData() and stopUpdate() in that
 * order and sits in m_upload until the stop. The real-time stream is separate: realTime() gathers
 * its bytes in m_streamed, and neither path touches the state of the other.
 */
#include "sim/touch_part.h"

#include "protocol/enums.h"
#include "protocol/touch_protocol.h"
#include "sim/answer_frames.h"

namespace vantrel::sim {

namespace {

namespace tp = touchProtocol;

using enums::TouchCommand;
using enums::VoiceStatus;

constexpr int kSuccess = valueOf(VoiceStatus::Success);
constexpr int kUpdating = valueOf(VoiceStatus::UpdatingVoiceData);
// Haptic answers share the status codes of the voice commands, so a missing motor is reported as
// an index that was not found.
constexpr int kNoMotor = valueOf(VoiceStatus::IndexNotFound);
constexpr int kParameterError = valueOf(VoiceStatus::ParameterError);
constexpr int kRejected = valueOf(VoiceStatus::CommandRejected);

constexpr int kStreamStop = 0;
constexpr int kStreamStart = 1;
constexpr int kStreamData = 2;

constexpr std::size_t kStatusOffset = 2;
// Parameters answer (byte 2 is the driver type).
constexpr std::size_t kDrvTypeOffset = 2;
constexpr std::size_t kTotalOffset = 3;
constexpr std::size_t kRateOffset = 4;
constexpr std::size_t kF0PreOffset = 6;
constexpr std::size_t kVersionOffset = 8;
// Positions answer.
constexpr std::size_t kPositionsOffset = 2;
constexpr std::size_t kPositionBytes = 4;
// Waveform upload: 16-bit size or offset at 2 in requests, at 4 in answers.
constexpr std::size_t kWordOffset = 2;
constexpr std::size_t kDataOffset = 4;
constexpr std::size_t kAnswerWordOffset = 4;
// Real-time stream and play functions.
constexpr std::size_t kControlOffset = 2;
constexpr std::size_t kIndexOffset = 3;
constexpr std::size_t kPlayCodeOffset = 2;
constexpr std::size_t kMotorOffset = 3;

// The status is at byte 2 and the word at bytes 4 and 5. The cast loses nothing, because each word
// passed in began as a 16-bit request field.
Frame wordAnswer(const Frame& request, int code, int word) {
    Frame frame = statusAnswer(request, code);
    putWord(frame, kAnswerWordOffset, static_cast<std::uint16_t>(word));
    return frame;
}

// Ranges from 0 to 65535, which also limits a waveform to 65535 bytes.
int wordOf(const Frame& request) {
    return fromLe16(request[kWordOffset], request[kWordOffset + 1]);
}

} // namespace

TouchPart::TouchPart(const HapticFacts& facts) : m_facts(facts) {}

int TouchPart::commandClass() const {
    return valueOf(enums::CommandClass::Touch);
}

std::vector<Frame> TouchPart::handle(const Frame& request, KeyboardContext&) {
    const int sub = request[1];
    // Answered ahead of the motor check, so that a program can ask any model whether it has
    // motors.
    if (sub == valueOf(TouchCommand::getHapticParams))
        return {params(request)};
    if (m_facts.motorPositions.empty())
        return {statusAnswer(request, kRejected)};
    switch (sub) {
    case valueOf(TouchCommand::getHapticListAndPosition):
        return {positions(request)};
    case valueOf(TouchCommand::startHapticUpdate):
        return {startUpdate(request)};
    case valueOf(TouchCommand::sendHapticData):
        return {sendData(request)};
    case valueOf(TouchCommand::stopHapticUpdate):
        return {stopUpdate(request)};
    case valueOf(TouchCommand::hapticRealTime):
        return {realTime(request)};
    case valueOf(TouchCommand::hapticFunction):
        return {function(request)};
    default:
        return {statusAnswer(request, kRejected)};
    }
}

Frame TouchPart::params(const Frame& request) const {
    Frame frame = echoHeader(request, 2);
    if (m_facts.motorPositions.empty())
        return frame;
    frame[kDrvTypeOffset] = lowByte(m_facts.drvType);
    frame[kTotalOffset] = lowByte(static_cast<int>(m_facts.motorPositions.size()));
    putWord(frame, kRateOffset, static_cast<std::uint16_t>(m_facts.samplingRate));
    putWord(frame, kF0PreOffset, static_cast<std::uint16_t>(m_facts.f0Pre));
    putWord(frame, kVersionOffset, static_cast<std::uint16_t>(m_facts.version));
    return frame;
}

Frame TouchPart::positions(const Frame& request) const {
    Frame frame = echoHeader(request, 2);
    // Unused entries read 0xFFFF.
    std::fill(frame.begin() + kPositionsOffset, frame.end(), 0xFF);
    // Each motor takes two words, row then column: the first fills bytes 2 to 5, the second 6 to
    // 9. Motors that no longer fit in the frame are left out.
    std::size_t at = kPositionsOffset;
    for (const auto& [row, col] : m_facts.motorPositions) {
        if (at + kPositionBytes > frame.size())
            break;
        putWords(frame, at, {static_cast<std::uint16_t>(row), static_cast<std::uint16_t>(col)});
        at += kPositionBytes;
    }
    return frame;
}

Frame TouchPart::startUpdate(const Frame& request) {
    const int size = wordOf(request);
    // The answer carries the size of the upload already running, not the size asked for, and that
    // upload goes on undisturbed.
    if (m_upload)
        return wordAnswer(request, kUpdating, static_cast<int>(m_upload->size()));
    if (size == 0)
        return wordAnswer(request, kParameterError, size);
    // There is a single waveform to store, so the number given to the upload is a fixed 0.
    m_upload.emplace(0, static_cast<std::uint32_t>(size));
    return wordAnswer(request, kSuccess, size);
}

Frame TouchPart::sendData(const Frame& request) {
    const int offset = wordOf(request);
    if (!m_upload)
        return wordAnswer(request, kRejected, offset);
    // The length passed is kDataBytes for the last piece too. A refused piece leaves the upload
    // open, so the program can send it again.
    const bool stored = m_upload->write(static_cast<std::uint32_t>(offset),
                                        request.data() + kDataOffset, tp::kDataBytes);
    return wordAnswer(request, stored ? kSuccess : kParameterError, offset);
}

Frame TouchPart::stopUpdate(const Frame& request) {
    const int size = wordOf(request);
    if (!m_upload)
        return wordAnswer(request, kRejected, size);
    // A stop ends the running upload whatever its state; only a complete waveform is kept.
    if (m_upload->complete() && static_cast<int>(m_upload->size()) == size)
        m_waveform = m_upload->data();
    m_upload.reset();
    // Success is also the answer when the waveform was dropped; waveform() then still returns the
    // previous one.
    return wordAnswer(request, kSuccess, size);
}

Frame TouchPart::realTime(const Frame& request) {
    Frame frame = statusAnswer(request, kSuccess);
    frame[kIndexOffset] = request[kIndexOffset];
    switch (request[kControlOffset]) {
    case kStreamStart:
        // A start during a running stream begins afresh and discards the bytes gathered so far.
        m_streaming = true;
        m_streamed.clear();
        break;
    case kStreamData:
        // No length is read from the request: the whole rest of the frame from byte 4 is kept,
        // padding included.
        if (m_streaming)
            m_streamed.insert(m_streamed.end(), request.begin() + kDataOffset, request.end());
        else
            frame[kStatusOffset] = lowByte(kRejected);
        break;
    case kStreamStop:
        // The gathered bytes stay readable until the next start.
        m_streaming = false;
        break;
    default:
        frame[kStatusOffset] = lowByte(kParameterError);
        break;
    }
    return frame;
}

Frame TouchPart::function(const Frame& request) {
    // Motor indexes count from 0: with two motors, 1 is accepted and 2 is not. A refused request
    // leaves m_lastFunction as it was.
    if (request[kMotorOffset] >= m_facts.motorPositions.size())
        return statusAnswer(request, kNoMotor);
    m_lastFunction = Bytes(request.begin() + kPlayCodeOffset, request.end());
    return statusAnswer(request, kSuccess);
}

} // namespace vantrel::sim
