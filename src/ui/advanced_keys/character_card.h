#pragma once

// A card of characters to drag into the editors' boxes: a title row that expands and collapses
// the card (its chevron turning), and the characters. A character pressed or dragged becomes
// the selected code.

#include "features/keys/key_presentation.h"

#include <QWidget>

#include <vector>

class QPushButton;

namespace vantrel::ui {

class CodeListPalette;

class CharacterCard : public QWidget {
    Q_OBJECT
public:
    CharacterCard(keys::MessageLookup messages, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setCodes(const std::vector<int>& codes);
    const std::vector<int>& codes() const { return m_codes; }
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    QPushButton* titleButton() const { return m_title; }
    CodeListPalette* palette() const { return m_palette; }

signals:
    void picked(int code);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshTitle();

    QPushButton* m_title;
    CodeListPalette* m_palette;
    QString m_text;
    std::vector<int> m_codes;
    bool m_expanded = false;
};

} // namespace vantrel::ui
