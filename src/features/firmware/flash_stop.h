#pragma once

// Where a flash that did not finish left the keyboard, and what brings it back. The tracker
// follows the upgrade's statuses; when the flash ends early, `stop()` says how far it came.

#include "protocol/upgrade_records.h"

#include <QString>

#include <cstddef>
#include <string>

namespace vantrel::firmware {

enum class FlashStop {
    // Nothing was sent that changes the keyboard: it still runs its firmware.
    BeforeBootLoader,
    // The switch to the boot loader was asked for, nothing was written yet: the keyboard comes
    // back in its boot loader (or, on a keyboard whose boot loader keeps an untouched
    // application, in the application).
    BeforeWriting,
    // Part of the image was written: the keyboard stays in its boot loader.
    Writing,
    // The whole image was written, its validation did not answer.
    Validating,
    // The boot loader refused the image ("Vali Failed"): it stays in its boot loader.
    Rejected,
    // The image was accepted; the keyboard did not come back as the application.
    Returning,
};

class FlashTracker {
public:
    // Feeds one progress status of the upgrade.
    void onStatus(const UpgradeProgress& progress, const std::string& status);
    // Where a flash ending now (failed, or the keyboard missing) leaves the keyboard.
    FlashStop stop(bool rejected = false) const;
    std::size_t written() const { return m_written; }
    std::size_t total() const { return m_total; }
    // Whether the keyboard may sit in its boot loader now.
    bool mayBeInBootLoader() const;

private:
    bool m_bootAsked = false;
    bool m_allWritten = false;
    bool m_accepted = false;
    std::size_t m_written = 0;
    std::size_t m_total = 0;
};

// The catalogue key of the sentence that says what happened and what to do.
QString stopMessageKey(FlashStop stop);
// The same sentence in English, for the command line; `again` is how the user starts the flash
// again ("run `vantrelctl flash FILE` again").
QString stopText(FlashStop stop, std::size_t written, std::size_t total, const QString& again);

} // namespace vantrel::firmware
