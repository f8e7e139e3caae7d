#pragma once

// Pick lists of the remapping palette: the palette keyboard (four blocks with their key widths
// and gaps) and a plain grid of codes.

#include "features/keys/key_code.h"
#include "features/keys/key_presentation.h"

#include <QWidget>
#include <span>

namespace vantrel::ui {

class PaletteKeyboard : public QWidget {
    Q_OBJECT
public:
    // `plainText`: every key shows its label (the combination editor).
    PaletteKeyboard(const keys::MessageLookup& messages, bool plainText, QWidget* parent = nullptr);

signals:
    void picked(int code);
};

class CodeListPalette : public QWidget {
    Q_OBJECT
public:
    explicit CodeListPalette(keys::MessageLookup messages, QWidget* parent = nullptr);
    // Replaces the keys shown.
    void setCodes(std::span<const keys::KeyCode> codes);

signals:
    void picked(int code);

private:
    keys::MessageLookup m_messages;
};

} // namespace vantrel::ui
