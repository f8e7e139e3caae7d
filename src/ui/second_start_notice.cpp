/*
 * Builds a themed warning dialog with its cancel button hidden, centres it on the primary screen
 * and returns without waiting for it to be closed.
 */
#include "ui/second_start_notice.h"

#include "app/single_instance_guard.h"
#include "app/text_scaling.h"
#include "ui/app_icon.h"
#include "ui/dialogs.h"
#include "ui/theme.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace vantrel::ui {

MessageDialog* showSecondStartNotice(const i18n::MessageCatalogue& catalogue) {
    auto* notice = new MessageDialog(MessageDialog::Kind::Warning, nullptr);
    // The returned pointer dangles once the dialog has closed, so a caller that keeps it needs a
    // QPointer.
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->setObjectName(QStringLiteral("secondStartNotice"));
    notice->setWindowTitle(QStringLiteral("Vantrel"));
    notice->setWindowIcon(QIcon(QString::fromLatin1(kAppIcon)));
    applyTheme(*notice, TextScaling::kBaseFontSize);
    notice->setTexts(QStringLiteral("Vantrel"),
                     QString::fromUtf8(kAlreadyRunningText) + QStringLiteral("\n\n") +
                         catalogue.translate(QStringLiteral("messages.alreadyRunningRaised")),
                     catalogue.translate(QStringLiteral("common.confirm")), QString());
    notice->cancelButton()->hide();
    // Sized before it is centred, because move() works from the current rect(). Without a primary
    // screen the position is left to the window system.
    notice->adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        notice->move(screen->availableGeometry().center() - notice->rect().center());
    notice->show();
    return notice;
}

} // namespace vantrel::ui
