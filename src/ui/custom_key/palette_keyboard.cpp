#include "ui/custom_key/palette_keyboard.h"

#include "ui/custom_key/palette_key.h"
#include "ui/custom_key/palette_layout.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace vantrel::ui {

namespace {

constexpr int kKeyGap = 4;
constexpr int kBlockGap = 16;
constexpr int kListColumns = 12;
// The main block's rows end after F12, Backspace, backslash, Enter and right Shift.
constexpr std::array<keys::KeyCode, 5> kMainRowEnds = {69, 42, 49, 40, 229};
constexpr int kGridColumns = 3;
constexpr keys::KeyCode kKeypadZero = 98;

PaletteKey* makeKey(keys::KeyCode code, const keys::MessageLookup& messages, bool plainText,
                    QWidget* parent, bool emptyIsPickable) {
    const bool pickable = code == kPaletteEmpty ? emptyIsPickable : code != kPaletteSpacer;
    auto* key = new PaletteKey(code, pickable, parent);
    if (code == kPaletteSpacer)
        key->setObjectName(QStringLiteral("paletteSpacer"));
    else if (code == kPaletteEmpty && !emptyIsPickable)
        key->setObjectName(QStringLiteral("paletteEmpty"));
    if (plainText)
        key->showFace(true);
    if (pickable)
        key->setToolTip(keys::keyTooltip(code, messages));
    key->setDesignSize(QSize(paletteKeyWidth(code), paletteKeyHeight(code)));
    return key;
}

QWidget* mainBlock(const keys::MessageLookup& messages, bool plainText, PaletteKeyboard* owner) {
    auto* block = new QWidget(owner);
    auto* rows = new QVBoxLayout(block);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(kKeyGap);
    QHBoxLayout* row = nullptr;
    for (const keys::KeyCode code : paletteMainBlock()) {
        if (!row) {
            row = new QHBoxLayout;
            row->setSpacing(kKeyGap);
            rows->addLayout(row);
        }
        auto* key = makeKey(code, messages, plainText, block, false);
        QObject::connect(key, &PaletteKey::picked, owner, &PaletteKeyboard::picked);
        row->addWidget(key);
        if (std::ranges::find(kMainRowEnds, code) != kMainRowEnds.end()) {
            row->addStretch(1);
            row = nullptr;
        }
    }
    if (row)
        row->addStretch(1);
    return block;
}

// A block on a three-column grid; the keypad's 0 spans two columns.
QWidget* gridBlock(std::span<const keys::KeyCode> codes, const keys::MessageLookup& messages,
                   bool plainText, PaletteKeyboard* owner) {
    auto* block = new QWidget(owner);
    auto* grid = new QGridLayout(block);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(kKeyGap);
    int place = 0;
    for (const keys::KeyCode code : codes) {
        auto* key = makeKey(code, messages, plainText, block, false);
        QObject::connect(key, &PaletteKey::picked, owner, &PaletteKeyboard::picked);
        const int span = code == kKeypadZero ? 2 : 1;
        grid->addWidget(key, place / kGridColumns, place % kGridColumns, 1, span);
        place += span;
    }
    grid->setRowStretch(grid->rowCount(), 1);
    return block;
}

QWidget* columnBlock(const keys::MessageLookup& messages, bool plainText, PaletteKeyboard* owner) {
    auto* block = new QWidget(owner);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kKeyGap);
    for (const keys::KeyCode code : paletteKeypadColumn()) {
        auto* key = makeKey(code, messages, plainText, block, false);
        QObject::connect(key, &PaletteKey::picked, owner, &PaletteKeyboard::picked);
        column->addWidget(key);
    }
    column->addStretch(1);
    return block;
}

} // namespace

PaletteKeyboard::PaletteKeyboard(const keys::MessageLookup& messages, bool plainText,
                                 QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("paletteKeyboard"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kBlockGap);
    layout->addWidget(mainBlock(messages, plainText, this), 0, Qt::AlignTop);
    layout->addWidget(gridBlock(paletteNavigationBlock(), messages, plainText, this), 0,
                      Qt::AlignTop);
    auto* keypad = new QHBoxLayout;
    keypad->setSpacing(kKeyGap);
    keypad->addWidget(gridBlock(paletteKeypadBlock(), messages, plainText, this), 0, Qt::AlignTop);
    keypad->addWidget(columnBlock(messages, plainText, this), 0, Qt::AlignTop);
    layout->addLayout(keypad);
    layout->addStretch(1);
}

CodeListPalette::CodeListPalette(keys::MessageLookup messages, QWidget* parent)
    : QWidget(parent), m_messages(std::move(messages)) {
    setObjectName(QStringLiteral("codeListPalette"));
    auto* grid = new QGridLayout(this);
    grid->setSpacing(kKeyGap);
    grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void CodeListPalette::setCodes(std::span<const keys::KeyCode> codes) {
    for (auto* key : findChildren<PaletteKey*>())
        delete key;
    auto* grid = static_cast<QGridLayout*>(layout());
    int place = 0;
    for (const keys::KeyCode code : codes) {
        // Lists hold real codes only: the empty key of the special list may be dragged.
        auto* key = makeKey(code, m_messages, false, this, true);
        key->setDesignSize(QSize(kPaletteKeyHeight + 20, kPaletteKeyHeight));
        connect(key, &PaletteKey::picked, this, &CodeListPalette::picked);
        grid->addWidget(key, place / kListColumns, place % kListColumns);
        ++place;
    }
}

} // namespace vantrel::ui
