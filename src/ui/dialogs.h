#pragma once

// Confirmation and warning dialogs in the program's look, with the catalogue's buttons. They
// open without blocking; the caller reacts to accepted() / rejected().

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vantrel::ui {

// The frame the program's own dialogs share: modal, at least `minimumWidth` wide, `title` in the
// window bar and as the heading of the vertical layout returned for the rest of the dialog.
QVBoxLayout* titledDialogLayout(QDialog& dialog, const QString& title, int minimumWidth);

class MessageDialog : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Confirm, Warning };
    MessageDialog(Kind kind, QWidget* parent);

    void setTexts(const QString& title, const QString& text, const QString& confirmText,
                  const QString& cancelText);
    QString titleText() const;
    QString bodyText() const;
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    QLabel* m_title;
    QLabel* m_text;
    QPushButton* m_confirm;
    QPushButton* m_cancel;
};

} // namespace vantrel::ui
