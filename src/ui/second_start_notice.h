#pragma once

// The notice of a refused second start: a small window of its own in the middle of the screen,
// while the running copy's window is brought to the front.

#include "app/i18n/i18n.h"

namespace vantrel::ui {

class MessageDialog;

// Shows the notice (parentless, deleted on close) and yields it.
MessageDialog* showSecondStartNotice(const i18n::MessageCatalogue& catalogue);

} // namespace vantrel::ui
