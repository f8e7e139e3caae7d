/*
 * Keeps the last screen description read from the keyboard and uses it to check slot numbers
 * before writing. requireSlot compares against that stored description and does no reading itself,
 * so getDisplayerInfo or readScreen has to finish before uploadAnimation or setBootSlot. User
 * slots count from 1 and are lowered by one on the way to the keyboard.
 */
#include "features/screen/displayer_store.h"

#include "protocol/error.h"

#include <string>

namespace vantrel {

DisplayerStore::DisplayerStore(DeviceSdk& sdk, QObject* parent) : QObject(parent), m_sdk(sdk) {}

QCoro::Task<void> DisplayerStore::getDisplayerInfo() {
    m_info = co_await m_sdk.displayerController().getDisplayerInfo();
    emit changed();
}

QCoro::Task<ScreenSpec> DisplayerStore::readScreen() {
    // Read afresh each time, so the checks below do not judge an earlier keyboard's description.
    co_await getDisplayerInfo();
    if (!m_info.hasDisplay)
        throw Error("This keyboard has no screen.");
    const auto size = displayerProtocol::screenSize(m_info.displayerType);
    if (!size)
        throw Error(ErrorKind::BadAnswer,
                    "Unknown screen (display type " + std::to_string(m_info.displayerType) + ").");
    co_return ScreenSpec{*size, displayerProtocol::frameLimit(m_info.displayerType, m_info.gifNum)};
}

void DisplayerStore::requireSlot(int slot) const {
    if (slot < 1 || slot > m_info.gifNum)
        throw Error(ErrorKind::BadInput, "this keyboard has " + std::to_string(m_info.gifNum) +
                                             " image slot(s); there is no slot " +
                                             std::to_string(slot));
}

QCoro::Task<void> DisplayerStore::uploadAnimation(int slot, std::vector<Bytes> frames,
                                                  ProgressCallback<DisplayerProgress> progress) {
    // A local of the coroutine, so it lives across the co_await and goes when the upload ends,
    // also when it ends by an exception.
    const auto writing = m_writes.mark();
    requireSlot(slot);
    const int count = static_cast<int>(frames.size());
    // Count and size are taken before the call because `frames` is moved in the same argument
    // list. The first frame's size stands for all of them.
    const auto frameBytes = static_cast<std::uint32_t>(frames.empty() ? 0 : frames.front().size());
    const bool written = co_await m_sdk.displayerController().updateDisplayerGIF(
        slot - 1, count, frameBytes, std::move(frames), std::move(progress));
    if (!written)
        throw Error(ErrorKind::Refused, "The keyboard refused the animation (" +
                                            std::to_string(count) + " frames for slot " +
                                            std::to_string(slot) + ").");
}

QCoro::Task<void> DisplayerStore::setBootSlot(int slot) {
    requireSlot(slot);
    co_await m_sdk.displayerController().setDisplayerBoot(slot - 1);
}

void DisplayerStore::reset() {
    m_info = {};
    emit changed();
}

} // namespace vantrel
