/*
 * Lets the user turn gamepad mode on and off, choose the button style and put gamepad codes on
 * keys. The switch and the style box do not change the mode themselves: they call
 * GamepadModeChange, whose signals come back as switch positions, loading state, toasts and
 * questions. HandleStore::changed leads to refresh(), which redraws the switch, the style list and
 * the palette from the store. Palette codes reach the keyboard store by a click or by a drop on
 * the drawn keyboard.
 */
#include "ui/gamepad/gamepad_page.h"

#include "features/device/gamepad_mode_change.h"
#include "features/keys/key_catalogue.h"
#include "ui/custom_key/palette_keyboard.h"
#include "ui/dialogs.h"
#include "ui/keyboard/dropped_code.h"
#include "ui/keyboard/keyboard_frame.h"
#include "ui/keyboard/keyboard_page_rules.h"
#include "ui/keyboard/store_keyboard.h"
#include "ui/keyboard/system_index.h"
#include "ui/loading_indicator.h"
#include "ui/toast.h"
#include "ui/toggle_switch.h"
#include "ui/window_context.h"

#include <QComboBox>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vantrel::ui {

namespace {

// The two marks are circles: 16px of content plus a 1px border on either side makes 18px, twice
// the 9px radius.
const char* const kPageStyle =
    "#gamepadModeTitle { font-size: 17px; font-weight: 700; color: #ffffff; }"
    "#gamepadHelp, #gamepadInfo { border: 1px solid #707070; border-radius: 9px; color: #c4c6cc;"
    " font-size: 11px; font-weight: 700; min-width: 16px; max-width: 16px; min-height: 16px;"
    " max-height: 16px; }"
    "#gamepadTip { color: #a9abb2; font-size: 13px; }"
    "#gamepadSettings { background: #1f2024; border: 1px solid #2f3035; border-radius: 12px; }";

// The palette's list for a style: the classic buttons for style 2, else the "Xbox" ones.
const char* paletteListOf(int style) {
    return style == kHandleStyleClassic ? "classHandle" : "xboxHandle";
}

// The round shape comes from the page's style sheet, which knows only the names "gamepadHelp" and
// "gamepadInfo"; another name gives plain text.
QLabel* roundMark(const QString& mark, const char* name, QWidget* parent) {
    auto* label = new QLabel(mark, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

GamepadPage::GamepadPage(UiContext& context, QWidget* parent)
    : QWidget(parent), m_context(context),
      m_change(new GamepadModeChange(context.session, context.clock, this)) {
    setObjectName(QStringLiteral("gamepadPage"));
    setStyleSheet(QString::fromLatin1(kPageStyle));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    m_keyboard = createStoreKeyboard(context, QString::fromLatin1(keyboardpage::kHandle), this);
    connect(m_keyboard, &DeviceKeyboard::keyCodeDropped, this,
            [this](int row, int col, int code) { dropCode(row, col, code); });
    layout->addWidget(new KeyboardFrame(context, m_keyboard, {}, this));

    m_tabs = new QTabWidget(this);
    m_tabs->setDocumentMode(true);
    // The tab has no title yet; retranslate() sets it by index 0, so this tab has to stay the
    // first.
    m_tabs->addTab(buildSettings(), QString());
    layout->addWidget(m_tabs, 1);

    GamepadModeChange* change = m_change;
    connect(change, &GamepadModeChange::switchShown, this, &GamepadPage::showSwitch);
    // The loading indicator and the toasts can be absent from the context, so they are tested
    // before use here and in the handlers below.
    connect(change, &GamepadModeChange::busy, this, [this](const QString& key) {
        if (m_context.loading)
            m_context.loading->start(m_context.tr(key));
    });
    connect(change, &GamepadModeChange::idle, this, [this] {
        if (m_context.loading)
            m_context.loading->stop();
    });
    // These only open a question. The change goes on when ask() passes a confirmation back to it.
    connect(change, &GamepadModeChange::askOpen, this, [this] { ask(true); });
    connect(change, &GamepadModeChange::askClose, this, [this] { ask(false); });
    connect(change, &GamepadModeChange::succeeded, this, [this](const QString& key) {
        if (m_context.toasts)
            m_context.toasts->show(ToastKind::Success, m_context.tr(key));
    });
    connect(change, &GamepadModeChange::noKeyboard, this, [this] {
        if (m_context.toasts)
            m_context.toasts->show(ToastKind::Warning,
                                   m_context.tr(QStringLiteral("messages.hidNoMatchedDevice")));
    });
    connect(change, &GamepadModeChange::keyboardNotBack, this, [this] {
        if (m_context.toasts)
            m_context.toasts->show(ToastKind::Error,
                                   m_context.tr(QStringLiteral("messages.handleKeyboardNotBack")));
    });
    connect(change, &GamepadModeChange::connectFailed, this, [this](const QString& failure) {
        if (m_context.toasts)
            m_context.toasts->show(
                ToastKind::Error,
                m_context.tr(QStringLiteral("messages.hidRequestPermissionFailed"))
                    .replace(QStringLiteral("{message}"), failure));
    });
    connect(change, &GamepadModeChange::failed, this, [this](const std::exception_ptr& failure) {
        if (m_context.toasts)
            m_context.toasts->showFailure(failure);
    });
    connect(&context.session.handle(), &HandleStore::changed, this, &GamepadPage::refresh);
    connect(&context.catalogue, &i18n::MessageCatalogue::localeChanged, this,
            &GamepadPage::retranslate);
    // Comes last because it writes to the widgets made above and then calls refresh() for the
    // first state.
    retranslate();
}

// The dialog is a child of the window, not of this page, so it would outlive the page if it were
// not removed here.
GamepadPage::~GamepadPage() {
    m_flows.cancel();
    if (m_dialog)
        m_dialog->deleteLater();
}

QWidget* GamepadPage::buildSettings() {
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 12, 0, 0);
    layout->setSpacing(14);

    auto* card = new QFrame(body);
    card->setObjectName(QStringLiteral("gamepadSettings"));
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(18, 14, 18, 14);
    cardLayout->setSpacing(12);

    auto* modeRow = new QHBoxLayout;
    modeRow->setSpacing(8);
    m_modeTitle = new QLabel(card);
    m_modeTitle->setObjectName(QStringLiteral("gamepadModeTitle"));
    m_help = roundMark(QStringLiteral("?"), "gamepadHelp", card);
    m_switch = new ToggleSwitch(card);
    m_switch->setObjectName(QStringLiteral("gamepadModeSwitch"));
    // Fixed at 1.4 times its natural size, in both directions.
    m_switch->setFixedSize(m_switch->sizeHint() * 1.4);
    modeRow->addWidget(m_modeTitle);
    modeRow->addWidget(m_help);
    modeRow->addStretch(1);
    modeRow->addWidget(m_switch);
    cardLayout->addLayout(modeRow);
    // clicked() comes from the user only. setChecked() does not emit it, so showSwitch() can move
    // the switch without starting a mode change.
    connect(m_switch, &QAbstractButton::clicked, this, &GamepadPage::onSwitchClicked);

    auto* styleRow = new QHBoxLayout;
    styleRow->setSpacing(10);
    m_styleTitle = new QLabel(card);
    m_styleTitle->setObjectName(QStringLiteral("travelLabel"));
    m_style = new QComboBox(card);
    m_style->setMinimumWidth(200);
    // The opacity effect fades the box while it is disabled, see showSwitch(). The box owns the
    // effect once it is set.
    m_styleFade = new QGraphicsOpacityEffect(m_style);
    m_style->setGraphicsEffect(m_styleFade);
    styleRow->addWidget(m_styleTitle);
    styleRow->addWidget(m_style);
    styleRow->addStretch(1);
    cardLayout->addLayout(styleRow);
    connect(m_style, &QComboBox::activated, this, &GamepadPage::onStyleChosen);

    auto* tipRow = new QHBoxLayout;
    tipRow->setSpacing(8);
    tipRow->addWidget(roundMark(QStringLiteral("i"), "gamepadInfo", card), 0, Qt::AlignTop);
    m_globalTip = new QLabel(card);
    m_globalTip->setObjectName(QStringLiteral("gamepadTip"));
    m_globalTip->setWordWrap(true);
    tipRow->addWidget(m_globalTip, 1);
    cardLayout->addLayout(tipRow);
    layout->addWidget(card);

    m_dragTip = new QLabel(body);
    m_dragTip->setObjectName(QStringLiteral("gamepadTip"));
    m_dragTip->setWordWrap(true);
    layout->addWidget(m_dragTip);
    i18n::MessageCatalogue& catalogue = m_context.catalogue;
    // The palette looks up its texts through this reference later on, so the catalogue has to
    // outlive it.
    m_palette = new CodeListPalette(
        [&catalogue](const QString& key) { return catalogue.findMessage(key); });
    // A click names no row or column, unlike a drop, which carries the key it landed on to
    // dropCode().
    connect(m_palette, &CodeListPalette::picked, this,
            [this](int code) { m_context.session.keyboard().updateSelectKeycode(code); });
    // The palette fits the frame's width, so it never widens the page.
    auto* frame = new QScrollArea(body);
    frame->setFrameShape(QFrame::NoFrame);
    frame->setWidgetResizable(true);
    // With no vertical scroll bar, the frame has to be as high as the palette; fitPalette() sees
    // to that.
    frame->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frame->setFocusPolicy(Qt::NoFocus);
    frame->setWidget(m_palette);
    // The viewport is watched rather than the frame, because its width is what the palette really
    // gets.
    m_paletteFrame = frame->viewport();
    m_paletteFrame->installEventFilter(this);
    layout->addWidget(frame);
    layout->addStretch(1);
    return body;
}

bool GamepadPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_paletteFrame && event->type() == QEvent::Resize)
        fitPalette();
    // The resize is only observed: it is passed on, so the scroll area still handles it.
    return QWidget::eventFilter(watched, event);
}

void GamepadPage::fitPalette() {
    // The width is set first because the height hint read below is taken for that width.
    m_palette->fitWidth(m_paletteFrame->width());
    // A viewport's parent is its scroll area, which is what makes this cast valid.
    auto* frame = static_cast<QScrollArea*>(m_paletteFrame->parentWidget());
    const int height = m_palette->sizeHint().height();
    // Setting the height only when it differs avoids another layout round, which could resize the
    // viewport and lead back here.
    if (frame->minimumHeight() != height)
        frame->setMinimumHeight(height);
}

void GamepadPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The mode is read again each time the page is shown, so a change made elsewhere in the
    // meantime is noticed.
    readState();
}

QCoro::Task<void> GamepadPage::readState() {
    const auto read = co_await m_flows.attempt(m_context.session.handle().getKeyboardMode());
    // Success needs no step here, since the page redraws on the store's changed(). The cancelled
    // test stands before m_context, so a cancelled flow does not touch the page.
    if (!read.ok() && !read.cancelled() && m_context.toasts)
        m_context.toasts->showFailure(read.error);
}

void GamepadPage::refresh() {
    const HandleState& state = m_context.session.handle().state();
    const int shown = state.handleMode();
    // While a change is running it moves the switch itself through switchShown(); a store update
    // in between must not set it back.
    if (!m_change->isRunning())
        showSwitch(state.handleEnabled);
    m_style->blockSignals(true);
    m_style->clear();
    // Only the supported styles are listed, so an index says nothing about the style: with the
    // classic one alone, it sits at index 0. The style value travels as item data instead.
    if (state.xboxSupported)
        m_style->addItem(m_context.tr(QStringLiteral("messages.handleXbox")), kHandleStyleXbox);
    if (state.normalSupported)
        m_style->addItem(m_context.tr(QStringLiteral("messages.handleClassic")),
                         kHandleStyleClassic);
    // findData() gives -1 when the current style is not on offer; the box then has no selection
    // and shows its placeholder.
    m_style->setCurrentIndex(m_style->findData(shown));
    m_style->blockSignals(false);
    m_palette->setCodes(keys::kindList(paletteListOf(shown)));
    // Another style can bring a list of another length, so the frame's height is worked out again.
    fitPalette();
}

// Keeps the switch and the style box in step: a style can be chosen only while the mode is shown
// as on.
void GamepadPage::showSwitch(bool on) {
    m_switch->setChecked(on);
    m_style->setEnabled(on);
    m_styleFade->setOpacity(on ? 1.0 : 0.5);
}

void GamepadPage::retranslate() {
    // "&" is shown as it stands, not as a shortcut mark.
    m_tabs->setTabText(0, m_context.tr(QStringLiteral("messages.handleLayoutMapping"))
                              .replace(QLatin1Char('&'), QStringLiteral("&&")));
    m_modeTitle->setText(m_context.tr(QStringLiteral("messages.handleModeTitle")));
    m_help->setToolTip(m_context.tr(QStringLiteral("messages.handleModeTooltipLine1")) +
                       QLatin1Char('\n') +
                       m_context.tr(QStringLiteral("messages.handleModeTooltipLine2")));
    m_styleTitle->setText(m_context.tr(QStringLiteral("messages.handleSelectType")));
    m_style->setPlaceholderText(m_context.tr(QStringLiteral("messages.handleSelectPlaceholder")));
    m_globalTip->setText(m_context.tr(QStringLiteral("messages.handleGlobalSettingTip")));
    m_dragTip->setText(m_context.tr(QStringLiteral("messages.handleDragTip")));
    // The style names are translated inside refresh(), so the list is rebuilt for the new language
    // too.
    refresh();
}

// The switch has already flipped when this runs. If the mode does not follow, a later showSwitch()
// puts it back. Switching on passes the style now in the store.
void GamepadPage::onSwitchClicked(bool on) {
    if (on)
        m_change->switchOn(m_context.session.handle().handleMode());
    else
        m_change->switchOff();
}

void GamepadPage::onStyleChosen(int index) {
    if (index >= 0)
        m_change->changeStyle(m_style->itemData(index).toInt());
}

// Shows one question at a time: an earlier dialog is dropped before the new one takes its place in
// m_dialog.
void GamepadPage::ask(bool opening) {
    if (m_dialog)
        m_dialog->deleteLater();
    auto* dialog = new MessageDialog(
        opening ? MessageDialog::Kind::Warning : MessageDialog::Kind::Confirm, window());
    m_dialog = dialog;
    dialog->setObjectName(opening ? QStringLiteral("gamepadOpenDialog")
                                  : QStringLiteral("gamepadCloseDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const QString key = opening ? QStringLiteral("handleOpen") : QStringLiteral("handleClose");
    // The key is built from the direction: opening gives "messages.handleOpenDialogTitle", closing
    // gives "messages.handleCloseDialogTitle". A new direction needs both a title and a body
    // sentence.
    dialog->setTexts(m_context.tr(QStringLiteral("messages.%1DialogTitle").arg(key)),
                     m_context.tr(QStringLiteral("messages.%1DialogBody").arg(key)),
                     m_context.tr(QStringLiteral("common.confirm")),
                     m_context.tr(QStringLiteral("common.cancel")));
    // Opening leaves only the confirm button, but Escape can still reject the dialog; the handler
    // below then shows the switch as the store has it.
    if (opening)
        dialog->cancelButton()->hide();
    connect(dialog, &QDialog::accepted, this, [this, opening] {
        if (opening)
            m_change->confirmOpen();
        else
            m_change->confirmClose();
    });
    // Cancelling the close keeps the mode on.
    connect(dialog, &QDialog::rejected, this,
            [this] { showSwitch(m_context.session.handle().state().handleEnabled); });
    // Returns at once, so the answer arrives through the connections made above.
    dialog->open();
}

QCoro::Task<void> GamepadPage::dropCode(int row, int col, int code) {
    UiContext& context = m_context;
    // Nothing is written to the keyboard when the dropped code is not taken.
    if (!takeDroppedCode(context, row, col, code))
        co_return;
    // The store reports a failed write itself.
    co_await m_flows.attempt(context.session.keyboard().setKeyCode(systemIndex(context.session)));
}

} // namespace vantrel::ui
