/*
 * Turns the statuses of an upgrade into an account of where an interrupted flash left the
 * keyboard. FlashTracker is fed the statuses as they arrive and remembers the stages passed; its
 * stop() picks the matching FlashStop, which the two free functions word as a catalogue key or as
 * English text. Nothing here clears a tracker, so a new flash needs a fresh one, or the old flags
 * would answer for it.
 */
#include "features/firmware/flash_stop.h"

namespace vantrel::firmware {

void FlashTracker::onStatus(const UpgradeProgress& progress, const std::string& status) {
    namespace s = upgradeStatus;
    if (status == s::kBeforeToBoot) {
        // The switch is sent right after this status (none when already in the boot loader).
        m_bootAsked = true;
        // Taken before the first write, so a stop at 0 bytes still has a total to report.
        m_total = progress.total;
    } else if (status == s::kIsWriting) {
        m_written = progress.current;
        // Compared with this status's own total, not m_total: 4096 of 4096 counts as all written,
        // 4095 does not.
        m_allWritten = progress.current >= progress.total;
    } else if (status == s::kAfterWrite) {
        m_accepted = true;
    }
}

FlashStop FlashTracker::stop(bool rejected) const {
    // The latest stage is tested first because earlier marks stay set: after a full write
    // m_written is above 0 too, and testing it first would give Writing instead of Validating. A
    // refusal is known only from the caller, as no status records it here, and outranks the flags.
    if (rejected)
        return FlashStop::Rejected;
    if (m_accepted)
        return FlashStop::Returning;
    if (m_allWritten)
        return FlashStop::Validating;
    if (m_written > 0)
        return FlashStop::Writing;
    if (m_bootAsked)
        return FlashStop::BeforeWriting;
    return FlashStop::BeforeBootLoader;
}

bool FlashTracker::mayBeInBootLoader() const {
    return m_bootAsked;
}

QString stopMessageKey(FlashStop stop) {
    switch (stop) {
    case FlashStop::BeforeBootLoader:
        return QStringLiteral("messages.updateStopBeforeBoot");
    case FlashStop::BeforeWriting:
        return QStringLiteral("messages.updateStopBeforeWriting");
    case FlashStop::Writing:
        return QStringLiteral("messages.updateStopWriting");
    case FlashStop::Validating:
        return QStringLiteral("messages.updateStopValidating");
    case FlashStop::Rejected:
        return QStringLiteral("messages.updateStopRejected");
    case FlashStop::Returning:
        return QStringLiteral("messages.updateStopReturning");
    }
    return {};
}

QString stopText(FlashStop stop, std::size_t written, std::size_t total, const QString& again) {
    switch (stop) {
    case FlashStop::BeforeBootLoader:
        return QStringLiteral("Nothing was written; the keyboard still runs its firmware. Check "
                              "the cable and %1.")
            .arg(again);
    case FlashStop::BeforeWriting:
        return QStringLiteral("The update stopped before any firmware was written. Plug the "
                              "keyboard in again (it may come back in its boot loader) and %1.")
            .arg(again);
    case FlashStop::Writing:
        // Each arg() fills the lowest-numbered marker left, so the calls must keep this order.
        // `again` goes last so that a percent marker inside its text is not filled with a number.
        return QStringLiteral("The update stopped after %1 of %2 bytes. The keyboard stays in its "
                              "boot loader: plug it in again and %3; the whole image is written "
                              "again.")
            .arg(written)
            .arg(total)
            .arg(again);
    case FlashStop::Validating:
        return QStringLiteral("The image was written but not yet checked by the keyboard. It "
                              "stays in its boot loader: plug it in again and %1.")
            .arg(again);
    case FlashStop::Rejected:
        return QStringLiteral("The keyboard refused the image and stays in its boot loader. "
                              "Choose the right firmware file and %1.")
            .arg(again);
    case FlashStop::Returning:
        return QStringLiteral("The firmware was written and accepted, but the keyboard did not "
                              "come back. Plug it in again; if it still shows its boot loader, "
                              "%1.")
            .arg(again);
    }
    return {};
}

} // namespace vantrel::firmware
