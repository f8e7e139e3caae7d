/*
 * Places a keyboard drawing and its buttons in a box layout that arrange() rebuilds when the width
 * crosses a limit. A layer button goes through switchLayer, while the system and restore buttons
 * emit signals and leave the work to the receiver. The checked marks follow the session: its
 * stores' change signals and each show run refreshButtons. The constructor and buildSide must have
 * created the widgets before arrange, refreshButtons and retranslate use them.
 */
#include "ui/keyboard/keyboard_frame.h"

#include "ui/keyboard/device_keyboard.h"
#include "ui/keyboard/layer_switch.h"
#include "ui/keyboard/system_index.h"
#include "ui/window_context.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QPushButton>
#include <QSpacerItem>

namespace vantrel::ui {

namespace {

// These texts are both the button labels and the values systemRequested carries, so they are not
// translated.
const QString kWin = QStringLiteral("WIN");
const QString kMac = QStringLiteral("MAC");

} // namespace

KeyboardFrame::KeyboardFrame(UiContext& context, DeviceKeyboard* keyboard,
                             KeyboardFrameOptions options, QWidget* parent)
    : QWidget(parent), m_context(context), m_keyboard(keyboard) {
    setObjectName(QStringLiteral("keyboardFrame"));
    m_keyboard->setParent(this);
    m_keyboard->installEventFilter(this);
    m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(12);
    m_side = buildSide(options);
    if (options.restoreButton) {
        m_restore = new QPushButton(this);
        m_restore->setObjectName(QStringLiteral("restoreButton"));
        connect(m_restore, &QPushButton::clicked, this, &KeyboardFrame::restoreRequested);
    }
    // Made even without a restore button, because arrange() reads its layout in either case.
    m_restoreColumn = new QWidget(this);
    auto* right = new QVBoxLayout(m_restoreColumn);
    right->setContentsMargins(0, 0, 0, 0);
    right->addStretch(1);
    arrange(false);

    DeviceSession& session = context.session;
    connect(&session.keyboard(), &KeyboardStore::changed, this, &KeyboardFrame::refreshButtons);
    connect(&session.global(), &GlobalStore::changed, this, &KeyboardFrame::refreshButtons);
    connect(&context.catalogue, &i18n::MessageCatalogue::localeChanged, this,
            &KeyboardFrame::retranslate);
    refreshButtons();
    retranslate();
}

QWidget* KeyboardFrame::buildSide(const KeyboardFrameOptions& options) {
    auto* side = new QWidget(this);
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    m_layerRow = new QBoxLayout(QBoxLayout::TopToBottom);
    auto* layers = new QButtonGroup(side);
    for (int layer = 0; layer < kLayerCount; ++layer) {
        auto* button = new QPushButton(side);
        button->setObjectName(QStringLiteral("layerButton"));
        button->setCheckable(true);
        layers->addButton(button, layer);
        m_layers[std::size_t(layer)] = button;
        m_layerRow->addWidget(button);
        connect(button, &QPushButton::clicked, this,
                [this, layer] { switchLayer(m_context, layer); });
    }
    column->addLayout(m_layerRow);
    // Needed without system buttons too: on a narrow page arrange() puts the restore button in
    // this row.
    m_systemRow = new QBoxLayout(QBoxLayout::TopToBottom);
    if (options.systemButtons) {
        m_separator = new QFrame(side);
        m_separator->setObjectName(QStringLiteral("sideSeparator"));
        m_separator->setFrameShape(QFrame::HLine);
        column->addWidget(m_separator);
        m_win = new QPushButton(kWin, side);
        m_mac = new QPushButton(kMac, side);
        for (auto* button : {m_win, m_mac}) {
            button->setObjectName(QStringLiteral("systemButton"));
            button->setCheckable(true);
            m_systemRow->addWidget(button);
            const QString type = button->text();
            connect(button, &QPushButton::clicked, this, [this, type] {
                // The click has already toggled the checkable button. This sets both marks back to
                // the session's system, so they move only when the session does.
                refreshButtons();
                emit systemRequested(type);
            });
        }
    }
    column->addLayout(m_systemRow);
    column->addStretch(1);
    return side;
}

QPushButton* KeyboardFrame::systemButton(const QString& type) const {
    return type == kMac ? m_mac : m_win;
}

// Takes the movable widgets out of their layouts, turns the rows and puts the widgets back in
// order. Removing a widget that a layout does not hold does nothing, so the constructor can call
// this before anything is placed.
void KeyboardFrame::arrange(bool narrow) {
    m_narrow = narrow;
    m_layout->removeWidget(m_side);
    m_layout->removeWidget(m_keyboard);
    m_layout->removeWidget(m_restoreColumn);
    if (m_systemStretch) {
        // removeItem leaves the item to the caller, so it is deleted here; the null pointer keeps
        // the next call from removing it again.
        m_systemRow->removeItem(m_systemStretch);
        delete m_systemStretch;
        m_systemStretch = nullptr;
    }
    auto* restoreColumn = static_cast<QBoxLayout*>(m_restoreColumn->layout());
    if (m_restore) {
        m_systemRow->removeWidget(m_restore);
        restoreColumn->removeWidget(m_restore);
    }
    m_layout->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    const auto rowDirection = narrow ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    m_layerRow->setDirection(rowDirection);
    m_systemRow->setDirection(rowDirection);
    if (m_separator)
        m_separator->setVisible(!narrow);
    if (narrow && m_restore) {
        // The expanding spacer pushes the restore button to the far end of the row.
        m_systemStretch = new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
        m_systemRow->addItem(m_systemStretch);
        m_systemRow->addWidget(m_restore);
    } else if (m_restore) {
        // Index 0 puts it above the column's stretch, at the top.
        restoreColumn->insertWidget(0, m_restore);
    }
    m_restoreColumn->setVisible(!narrow);
    m_layout->addWidget(m_side, 0);
    m_layout->addWidget(m_keyboard, 1);
    if (!narrow)
        m_layout->addWidget(m_restoreColumn, 0);
}

void KeyboardFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A width of 900 is still wide, 899 is narrow; comparing with m_narrow rebuilds the layout
    // only when the limit is crossed.
    const bool narrow = width() < kNarrowWidth;
    if (narrow != m_narrow)
        arrange(narrow);
}

void KeyboardFrame::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refreshButtons();
}

bool KeyboardFrame::eventFilter(QObject* watched, QEvent* event) {
    // A row layout does not ask for height-for-width: keep the drawing's height with its width.
    if (watched == m_keyboard && event->type() == QEvent::Resize) {
        // Setting the minimum height can itself resize the drawing and lead back here; the
        // comparison ends that once the height fits the width. A result of 0 or less sets no
        // minimum.
        const int height = m_keyboard->heightForWidth(m_keyboard->width());
        if (height > 0 && m_keyboard->minimumHeight() != height)
            m_keyboard->setMinimumHeight(height);
    }
    return QWidget::eventFilter(watched, event);
}

void KeyboardFrame::refreshButtons() {
    const int layer = m_context.session.keyboard().fnLayer();
    // The exclusive group ignores unchecking its checked button, so going from layer 0 to 2 takes
    // effect when button 2 is checked, which clears button 0. setChecked does not emit clicked, so
    // no layer switch follows.
    for (int i = 0; i < kLayerCount; ++i)
        m_layers[std::size_t(i)]->setChecked(i == layer);
    if (!m_win)
        return;
    const bool mac = systemIndex(m_context.session) == 1;
    m_win->setChecked(!mac);
    m_mac->setChecked(mac);
}

void KeyboardFrame::retranslate() {
    if (m_restore)
        m_restore->setText(m_context.tr(QStringLiteral("messages.restoreDefaultLayout")));
    m_layers[0]->setText(m_context.tr(QStringLiteral("messages.keyboardMainLayer")));
    // Layers 1 to 3 share their texts: the number replaces {n} in the first message and the second
    // message is appended.
    for (int layer = 1; layer < kLayerCount; ++layer)
        m_layers[std::size_t(layer)]->setText(
            m_context.tr(QStringLiteral("messages.keyboardFnLayer"))
                .replace(QStringLiteral("{n}"), QString::number(layer)) +
            m_context.tr(QStringLiteral("messages.FnLayer")));
}

} // namespace vantrel::ui
