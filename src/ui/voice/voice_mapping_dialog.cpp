/*
 * Backs a form that gathers a key code, a clip number and a volume in m_values and hands them out
 * through one signal on confirm. Handlers that alter the form change m_values, m_capturing or the
 * clip list first and then call refresh(), which writes the texts from that state. Key capture is
 * a mode: startCapture() turns it on, event() then steers key presses into keyPressEvent(), and
 * captureLegacyKey() or Escape ends it. The context is held by reference and must outlive the
 * dialog.
 */
#include "ui/voice/voice_mapping_dialog.h"

#include "features/keys/key_presentation.h"
#include "features/keys/qt_host_key.h"
#include "ui/dialogs.h"
#include "ui/macros/host_key_event.h"
#include "ui/toast.h"
#include "ui/voice/voice_rules.h"
#include "ui/window_context.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantrel::ui {

// Falls back to the plain number when the catalogue has no label, so an unlabelled code 200 shows
// as "200".
QString voiceKeyName(int keyCode) {
    const QString label = keys::keyLabel(keys::KeyCode(keyCode));
    return label.isEmpty() ? QString::number(keyCode) : label;
}

VoiceMappingDialog::VoiceMappingDialog(UiContext& context, Values values, bool editing,
                                       QWidget* parent)
    : QDialog(parent), m_context(context), m_values(values), m_editing(editing) {
    QVBoxLayout* layout =
        titledDialogLayout(*this,
                           context.tr(editing ? QStringLiteral("messages.voiceEditKeyMapping")
                                              : QStringLiteral("messages.voiceAddKeyMapping")),
                           420);

    auto* rows = new QGridLayout;
    rows->setHorizontalSpacing(12);
    rows->setVerticalSpacing(10);
    rows->addWidget(new QLabel(context.tr(QStringLiteral("messages.voiceSelectKey")), this), 0, 0);
    m_keyButton = new QPushButton(this);
    m_keyButton->setObjectName(QStringLiteral("voiceKeyButton"));
    // An edited mapping keeps its key. startCapture() tests m_editing as well, because it is
    // public and can be called without this button.
    m_keyButton->setEnabled(!editing);
    connect(m_keyButton, &QPushButton::clicked, this, &VoiceMappingDialog::startCapture);
    rows->addWidget(m_keyButton, 0, 1);
    m_keyHint = new QLabel(context.tr(QStringLiteral("messages.voicePressKeyHint")), this);
    m_keyHint->setObjectName(QStringLiteral("pageHint"));
    m_keyHint->setWordWrap(true);
    rows->addWidget(m_keyHint, 1, 1);

    rows->addWidget(new QLabel(context.tr(QStringLiteral("messages.voiceSelectVoice")), this), 2,
                    0);
    m_clipButton = new QPushButton(this);
    m_clipButton->setStyleSheet(QStringLiteral("text-align: left;"));
    connect(m_clipButton, &QPushButton::clicked, this, &VoiceMappingDialog::toggleClipList);
    rows->addWidget(m_clipButton, 2, 1);
    m_clipList = new QListWidget(this);
    m_clipList->setMaximumHeight(180);
    // Hidden explicitly, since Qt would otherwise show the list together with the dialog.
    // toggleClipList() opens it in place, in the grid row below the clip button.
    m_clipList->hide();
    // The list is filled once, here; refresh() reads the store again only for the name of the
    // chosen clip.
    const auto& clips = context.session.voice().voiceList();
    for (const VoiceClip& clip : clips) {
        auto* item = new QListWidgetItem(
            context.tr(QStringLiteral("messages.voiceNumber")) + QLatin1Char(' ') +
                QString::number(clip.number) + QStringLiteral(" — ") +
                (clip.fileName.empty() ? context.tr(QStringLiteral("messages.voiceFileName"))
                                       : QString::fromStdString(clip.fileName)),
            m_clipList);
        // The number travels in the item's data because the visible text is translated and mixed
        // with the file name.
        item->setData(Qt::UserRole, clip.number);
    }
    if (clips.empty()) {
        auto* item = new QListWidgetItem(context.tr(QStringLiteral("messages.voiceNoVoiceFiles")),
                                         m_clipList);
        item->setFlags(Qt::NoItemFlags);
    }
    // The "no files" entry carries no number, and toInt() would turn that into 0, a value
    // confirm() would accept as a chosen clip. The flag test keeps it out.
    connect(m_clipList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (item->flags() & Qt::ItemIsEnabled)
            chooseClip(item->data(Qt::UserRole).toInt());
    });
    rows->addWidget(m_clipList, 3, 1);

    rows->addWidget(new QLabel(context.tr(QStringLiteral("messages.voiceVolume")), this), 4, 0);
    auto* volume = new QHBoxLayout;
    auto* lower = new QPushButton(QStringLiteral("−"), this);
    auto* raise = new QPushButton(QStringLiteral("+"), this);
    lower->setFixedWidth(40);
    raise->setFixedWidth(40);
    m_volumeText = new QLabel(this);
    m_volumeText->setAlignment(Qt::AlignCenter);
    m_volumeText->setMinimumWidth(56);
    volume->addWidget(lower);
    volume->addWidget(m_volumeText);
    volume->addWidget(raise);
    volume->addStretch(1);
    connect(lower, &QPushButton::clicked, this, [this] { stepVolume(-1); });
    connect(raise, &QPushButton::clicked, this, [this] { stepVolume(1); });
    rows->addLayout(volume, 4, 1);
    rows->setColumnStretch(1, 1);
    layout->addLayout(rows);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(context.tr(QStringLiteral("messages.voiceCancel")), this);
    m_confirm = new QPushButton(context.tr(QStringLiteral("messages.voiceConfirm")), this);
    m_confirm->setObjectName(QStringLiteral("primaryButton"));
    buttons->addWidget(cancel);
    buttons->addWidget(m_confirm);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, &VoiceMappingDialog::confirm);
    // With autoDefault on, Enter would press a focused button or the dialog's default one. This
    // has to run after the buttons are created, since it only reaches those that exist.
    for (auto* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
    // Comes last because refresh() writes to widgets created all through this constructor.
    refresh();
}

void VoiceMappingDialog::startCapture() {
    if (m_editing)
        return;
    m_capturing = true;
    // Takes the focus from the clicked button, which would otherwise get the key first: Space, for
    // example, would click it again instead of being captured.
    setFocus();
    refresh();
}

// Leaves m_values.keyCode alone, so ending a capture without a new key brings back the earlier
// key's name, or the prompt if there was none.
void VoiceMappingDialog::stopCapture() {
    m_capturing = false;
    refresh();
}

void VoiceMappingDialog::captureLegacyKey(int legacyCode) {
    if (!m_capturing)
        return;
    const int code = voice::captureKeyCode(legacyCode);
    const QString name = voiceKeyName(code);
    // The lookup uses the converted code, the same value that would be stored. On a refusal the
    // key chosen before stays in m_values.
    if (m_context.session.voice().mappingOf(code)) {
        if (m_context.toasts)
            m_context.toasts->show(ToastKind::Error,
                                   m_context.tr(QStringLiteral("messages.voiceKeyAlreadyMapped")) +
                                       QStringLiteral(": ") + name);
        stopCapture();
        return;
    }
    // Stored before stopCapture(), whose refresh() then already shows the new key on the button.
    m_values.keyCode = code;
    stopCapture();
    if (m_context.toasts)
        m_context.toasts->show(ToastKind::Success,
                               m_context.tr(QStringLiteral("messages.voiceKeyCaptured")) +
                                   QStringLiteral(": ") + name);
}

// QWidget::event() uses Tab and Backtab to move the focus before a key handler sees them, so the
// capture has to step in at this level.
bool VoiceMappingDialog::event(QEvent* event) {
    // While capturing every key belongs to the capture, Tab included (it is ignored).
    if (m_capturing && event->type() == QEvent::KeyPress) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    return QDialog::event(event);
}

void VoiceMappingDialog::keyPressEvent(QKeyEvent* event) {
    if (!m_capturing) {
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
    // Here Escape ends only the capture; passed on to QDialog it would close the whole dialog.
    if (event->key() == Qt::Key_Escape) {
        stopCapture();
        return;
    }
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
        return;
    // A key with no host counterpart changes nothing and leaves the capture running, so the user
    // can simply press another.
    const auto host = keys::hostKeyFromQt(qtKeyInputOf(*event));
    if (host)
        captureLegacyKey(host->legacyCode);
}

void VoiceMappingDialog::stepVolume(int direction) {
    m_values.volume = voice::steppedVolume(m_values.volume, direction);
    refresh();
}

void VoiceMappingDialog::chooseClip(int number) {
    m_values.clip = number;
    m_clipList->hide();
    refresh();
}

void VoiceMappingDialog::toggleClipList() {
    // isVisible() is also false while the dialog itself is not on screen, so the toggle is
    // meaningful only once the dialog is shown.
    m_clipList->setVisible(!m_clipList->isVisible());
    refresh();
}

void VoiceMappingDialog::confirm() {
    // Both are optionals, so this asks whether a value was set at all; the number 0 would count as
    // set. The dialog stays open for the user to complete it.
    if (!m_values.keyCode || !m_values.clip) {
        if (m_context.toasts)
            m_context.toasts->show(ToastKind::Error,
                                   m_context.tr(QStringLiteral("messages.voiceMappingIncomplete")));
        return;
    }
    // The signal goes out before accept(), so directly connected receivers run while the dialog is
    // still open.
    emit confirmed(*m_values.keyCode, *m_values.clip, m_values.volume);
    accept();
}

void VoiceMappingDialog::refresh() {
    if (m_capturing)
        m_keyButton->setText(m_context.tr(QStringLiteral("messages.voicePressKey")));
    else if (m_values.keyCode)
        m_keyButton->setText(voiceKeyName(*m_values.keyCode));
    else
        m_keyButton->setText(m_context.tr(QStringLiteral("messages.voiceClickToRecord")));
    m_keyHint->setVisible(m_capturing);
    QString clipText = m_context.tr(QStringLiteral("messages.voiceSelectVoice"));
    if (m_values.clip) {
        clipText = m_context.tr(QStringLiteral("messages.voiceNumber")) + QLatin1Char(' ') +
                   QString::number(*m_values.clip);
        // A mapping may name a clip the store does not know, or one without a file name; then the
        // number stands alone. With both known, clip 3 stored from horn.wav ends in "3
        // (horn.wav)".
        if (const VoiceClip* clip = m_context.session.voice().clip(*m_values.clip);
            clip && !clip->fileName.empty())
            clipText +=
                QStringLiteral(" (") + QString::fromStdString(clip->fileName) + QLatin1Char(')');
    }
    m_clipButton->setText(
        (m_clipList->isVisible() ? QStringLiteral("⌄  ") : QStringLiteral(">  ")) + clipText);
    m_volumeText->setText(QString::number(m_values.volume) + QLatin1Char('%'));
}

} // namespace vantrel::ui
