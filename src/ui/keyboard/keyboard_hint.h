#pragma once

// The hint under the keyboard drawing: one line of text, optionally led by a small symbol, with
// a hand above it that bobs gently to draw the eye (pointing down where keys are dragged from
// below).

#include <QWidget>

class QLabel;
class QVariantAnimation;

namespace vantrel::ui {

class KeyboardHint : public QWidget {
    Q_OBJECT
public:
    enum class Hand { None, Up, Down };

    explicit KeyboardHint(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;
    void setHand(Hand hand);
    Hand hand() const { return m_hand; }
    // A picture in front of the text ("mouse", "hand-click"); empty for none.
    void setSymbol(const QString& name);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QLabel* m_handPicture;
    QLabel* m_symbol;
    QLabel* m_text;
    QVariantAnimation* m_bob;
    Hand m_hand = Hand::None;
};

} // namespace vantrel::ui
