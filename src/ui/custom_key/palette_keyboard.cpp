/*
 * Arranges PaletteKey buttons into two kinds of palette: a keyboard-shaped one and a plain list of
 * codes. makeKey() creates every key, and each palette passes its keys' `picked` and `activated`
 * signals on as its own. PaletteKeyboard::fitWidth() works out from design widths whether the side
 * blocks fit beside the main block, and otherwise puts them below and shrinks the keys if needed.
 * CodeListPalette keeps its key size and changes the number of columns instead. Both fitWidth()
 * methods read the shared key scale, so they have to run again after it changes.
 */
#include "ui/custom_key/palette_keyboard.h"

#include "ui/custom_key/palette_key.h"
#include "ui/custom_key/palette_layout.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <vector>

namespace vantrel::ui {

namespace {

constexpr int kKeyGap = 4;
constexpr int kBlockGap = 16;
constexpr int kListColumns = 12;
// The main block's rows end after F12, Backspace, backslash, Enter and right Shift.
constexpr std::array<keys::KeyCode, 5> kMainRowEnds = {69, 42, 49, 40, 229};
constexpr int kGridColumns = 3;
// In a space too narrow even for this, the keys stay at half size and the palette is wider than
// its room.
constexpr double kSmallestFit = 0.5;
constexpr int kListKeyDesignWidth = kPaletteKeyHeight + 20;

bool endsMainRow(keys::KeyCode code) {
    return std::ranges::find(kMainRowEnds, code) != kMainRowEnds.end();
}

// The rows of the main block: their keys in design pixels and the gaps between them (which do
// not scale).
struct RowWidth {
    int keys = 0;
    int gaps = 0;
};
// Breaks rows at the same marks as mainBlock(), so that the measured rows match the built ones. A
// gap is counted only between neighbours: three keys give two gaps, 8 pixels.
std::vector<RowWidth> mainBlockRows() {
    std::vector<RowWidth> rows(1);
    const auto codes = paletteMainBlock();
    for (std::size_t i = 0; i < codes.size(); ++i) {
        rows.back().keys += paletteKeyWidth(codes[i]);
        // The last row has no end mark.
        if (endsMainRow(codes[i]) || i + 1 == codes.size())
            rows.emplace_back();
        else
            rows.back().gaps += kKeyGap;
    }
    // Each finished row opens a new one, so an unused row is left at the end.
    rows.pop_back();
    return rows;
}

// The navigation block, then the keypad with its column, in design pixels.
int sideBlocksDesignWidth() {
    // With a key height of 40, a grid is 3 * 40 + 2 * 4 = 128 wide, and the whole side is 128 + 16
    // + 128 + 4 + 40 = 316.
    constexpr int kGrid = kGridColumns * kPaletteKeyHeight + (kGridColumns - 1) * kKeyGap;
    return kGrid + kBlockGap + kGrid + kKeyGap + kPaletteKeyHeight;
}

PaletteKey* makeKey(keys::KeyCode code, const keys::MessageLookup& messages, bool plainText,
                    QWidget* parent, bool emptyIsPickable) {
    // A spacer can never be picked, an empty key only if the caller allows it, and any other code
    // always.
    const bool pickable = code == kPaletteEmpty ? emptyIsPickable : code != kPaletteSpacer;
    auto* key = new PaletteKey(code, pickable, parent);
    if (code == kPaletteSpacer)
        key->setObjectName(QStringLiteral("paletteSpacer"));
    else if (code == kPaletteEmpty && !emptyIsPickable)
        key->setObjectName(QStringLiteral("paletteEmpty"));
    // The constructor has already drawn the default face, so only the plain one needs another
    // call.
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
        // A row is opened only when a key needs one, so an end mark on the last key leaves no
        // empty row behind.
        if (!row) {
            row = new QHBoxLayout;
            row->setSpacing(kKeyGap);
            rows->addLayout(row);
        }
        auto* key = makeKey(code, messages, plainText, block, false);
        QObject::connect(key, &PaletteKey::picked, owner, &PaletteKeyboard::picked);
        QObject::connect(key, &PaletteKey::activated, owner, &PaletteKeyboard::activated);
        row->addWidget(key);
        if (endsMainRow(code)) {
            row->addStretch(1);
            row = nullptr;
        }
    }
    // A last row without an end mark has not had its stretch yet; without it, its keys would not
    // be held to the left.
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
    // Counts cells, not keys. A zero at place 12 takes row 4, columns 0 and 1, and the next key
    // gets place 14, column 2. A double key must therefore start in column 0 or 1.
    int place = 0;
    for (const keys::KeyCode code : codes) {
        auto* key = makeKey(code, messages, plainText, block, false);
        QObject::connect(key, &PaletteKey::picked, owner, &PaletteKeyboard::picked);
        QObject::connect(key, &PaletteKey::activated, owner, &PaletteKeyboard::activated);
        const int span = code == kKeypadZero ? 2 : 1;
        grid->addWidget(key, place / kGridColumns, place % kGridColumns, 1, span);
        place += span;
    }
    // The row after the last one takes up spare height and keeps the keys together at the top.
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
        QObject::connect(key, &PaletteKey::activated, owner, &PaletteKeyboard::activated);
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
    m_main = mainBlock(messages, plainText, this);
    m_side = new QWidget(this);
    auto* side = new QHBoxLayout(m_side);
    side->setContentsMargins(0, 0, 0, 0);
    side->setSpacing(kBlockGap);
    side->addWidget(gridBlock(paletteNavigationBlock(), messages, plainText, this), 0,
                    Qt::AlignTop);
    auto* keypad = new QHBoxLayout;
    keypad->setSpacing(kKeyGap);
    keypad->addWidget(gridBlock(paletteKeypadBlock(), messages, plainText, this), 0, Qt::AlignTop);
    keypad->addWidget(columnBlock(messages, plainText, this), 0, Qt::AlignTop);
    side->addLayout(keypad);
    side->addStretch(1);
    // arrange() casts layout() to QGridLayout and places m_main and m_side, so the grid and both
    // widgets must exist before it is called.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(kBlockGap);
    grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    arrange(false);
}

// The side block goes to row 0, column 1, or to row 1, column 0 when stacked. Both widgets leave
// the grid first so that neither is held in two cells; on the first call there is nothing to
// remove.
void PaletteKeyboard::arrange(bool stacked) {
    auto* grid = static_cast<QGridLayout*>(layout());
    grid->removeWidget(m_main);
    grid->removeWidget(m_side);
    grid->addWidget(m_main, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(m_side, stacked ? 1 : 0, stacked ? 0 : 1, Qt::AlignLeft | Qt::AlignTop);
    m_stacked = stacked;
}

void PaletteKeyboard::fitWidth(int width) {
    // Room for the rounding of every key's size.
    constexpr int kRoundingSlack = 8;
    const double scale = PaletteKey::scale();
    const int side = sideBlocksDesignWidth();
    bool stacked = false;
    double fit = 1.0;
    for (const RowWidth& row : mainBlockRows()) {
        // One row that is too wide stacks the whole palette, and the tightest row sets the fit. At
        // scale 1, a row with 600 of keys and 52 of gaps beside a side of 316 needs 992. A width
        // of 900 stacks it, but leaves 840 for the keys, so they stay full size; a width of 500
        // leaves 440 and gives a fit of about 0.73.
        const double wide = (row.keys + side) * scale + row.gaps + kBlockGap + kRoundingSlack;
        stacked = stacked || wide > width;
        const double room = width - row.gaps - kRoundingSlack;
        fit = std::min(fit, room / (row.keys * scale));
    }
    // Side by side, every row fits at full size, so an earlier shrinking is undone.
    fit = stacked ? std::clamp(fit, kSmallestFit, 1.0) : 1.0;
    if (stacked != m_stacked)
        arrange(stacked);
    if (!qFuzzyCompare(fit, m_fit)) {
        m_fit = fit;
        for (auto* key : findChildren<PaletteKey*>())
            key->setFit(fit);
    }
}

// The lookup is kept as a member because setCodes() makes new keys, with their tooltips, long
// after construction.
CodeListPalette::CodeListPalette(keys::MessageLookup messages, QWidget* parent)
    : QWidget(parent), m_messages(std::move(messages)) {
    setObjectName(QStringLiteral("codeListPalette"));
    auto* grid = new QGridLayout(this);
    grid->setSpacing(kKeyGap);
    grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

// An unchanged list keeps its keys, and with them their focus and highlight. New keys start
// unmarked, so the caller has to highlight the picked code again.
void CodeListPalette::setCodes(std::span<const keys::KeyCode> codes) {
    if (std::ranges::equal(codes, m_codes))
        return;
    m_codes.assign(codes.begin(), codes.end());
    // findChildren() returns a list of its own, so deleting in the loop is fine, and a deleted
    // widget also leaves the grid.
    for (auto* key : findChildren<PaletteKey*>())
        delete key;
    auto* grid = static_cast<QGridLayout*>(layout());
    int place = 0;
    for (const keys::KeyCode code : codes) {
        // Lists hold real codes only: the empty key of the special list may be dragged.
        auto* key = makeKey(code, m_messages, false, this, true);
        // Replaces the size from makeKey(), which depends on the code, so that all list keys are
        // equally wide.
        key->setDesignSize(QSize(kListKeyDesignWidth, kPaletteKeyHeight));
        connect(key, &PaletteKey::picked, this, &CodeListPalette::picked);
        connect(key, &PaletteKey::activated, this, &CodeListPalette::activated);
        grid->addWidget(key, place / m_columns, place % m_columns);
        ++place;
    }
}

void CodeListPalette::fitWidth(int width) {
    // One gap is added to the width because n columns have only n - 1 gaps. With a scaled key
    // width of 60, a step is 64 and a width of 320 gives 324 / 64, so 5 columns. At least one
    // column remains, however narrow the space.
    const double step = kListKeyDesignWidth * PaletteKey::scale() + kKeyGap;
    const int columns = std::clamp(int((width + kKeyGap) / step), 1, kListColumns);
    if (columns == m_columns)
        return;
    m_columns = columns;
    arrange();
}

void CodeListPalette::arrange() {
    auto* grid = static_cast<QGridLayout*>(layout());
    // Children come in the order they were created, which is the order of m_codes, so the list
    // keeps its sequence when the columns change.
    const QList<PaletteKey*> keys = findChildren<PaletteKey*>(Qt::FindDirectChildrenOnly);
    for (auto* key : keys)
        grid->removeWidget(key);
    int place = 0;
    for (auto* key : keys) {
        grid->addWidget(key, place / m_columns, place % m_columns);
        ++place;
    }
}

} // namespace vantrel::ui
