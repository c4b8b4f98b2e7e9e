#pragma once
// Text boxes: the line under them, which hands every text coming in to the box's rule, the plain
// text entry, which follows the kit's Insert toggle, and the numeric box with an input mask of "9"s
// and one point, such as "99999.99".

#include "formula/decnumber.h"

#include <QClipboard>
#include <QLineEdit>
#include <functional>
#include <optional>
#include <string_view>

namespace curvix::kit
{

/// \brief How much of a text cut after `length` code units stays so that a character outside the
/// basic plane (two code units) is kept whole or left out: `length`, or one less where the cut would
/// split such a character. The one rule by which every box cuts to its limit, and a list the line
/// it shows of an entry.
qsizetype wholeCharactersIn(QStringView text, qsizetype length);

/// How text comes into a box: each box's rule judges it by this.
enum class Entry {
    Typed,  ///< keys and input methods: each character is judged on its own
    Pasted, ///< the clipboard (keys, the middle button, the edit menu) and drops: judged as one text
};

/// Text coming into a box, however it comes.
struct Incoming {
    QString text;
    Entry entry = Entry::Typed;
    /// Characters of the box's text it takes the place of: the selection, and those an input
    /// method names.
    qsizetype replaced = 0;
    /// Where it goes when not at the caret or in place of the selection: the place of a drop, or
    /// the caret a middle click put, beside a selection it leaves alone.
    std::optional<int> at = std::nullopt;
    /// Text of the box itself, dragged to another place in it.
    bool moved = false;
};

/// What a box's rule makes of text coming in.
struct Admission {
    enum Verdict {
        Refused, ///< nothing changes
        Entered, ///< the rule has put it into the box itself
        Insert,  ///< the line edit puts `text` in: all that came, in its own way, or a part of it
    };
    Verdict verdict = Refused;
    QString text;
};

/// The line under the kit's single-line boxes: whichever way text comes into it (a key, a paste by
/// the keys, the middle button or the edit menu, a drop, an input method), it goes to `admit`,
/// where the box's rule judges it, and what the rule admits is what the box takes. Text the
/// program sets is taken whole, however long.
class InputLine : public QLineEdit
{
    Q_OBJECT
  public:
    explicit InputLine(QWidget* parent = nullptr);

    /// \brief Pastes the clipboard's text as far as the box's rule admits it.
    void paste();

  protected:
    /// The box's rule; never asked while the box is read-only, which takes nothing.
    virtual Admission admit(const Incoming& incoming) = 0;

    /// What the edit menu's entries that remove text do by a box's own rules.
    struct EditRules {
        /// When given, runs the entries that remove text (Undo, Redo, Cut, Delete).
        std::function<void(const std::function<void()>&)> change;
        /// When given, the box's own Undo, offered when `canUndo`; Redo is then not offered.
        std::function<void()> undo;
        bool canUndo = false;
    };
    /// The box's rules for the edit menu as it opens; by default the line edit's own entries.
    virtual EditRules editRules() { return {}; }

    /// \brief Takes a key that brings text, the paste key or one that types, through the rule;
    /// false for any other key, which is left to the caller.
    bool enterKeyText(QKeyEvent* event);

    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

  private:
    void pasteFrom(QClipboard::Mode mode, std::optional<int> at = std::nullopt);
};

/// A single-line box whose length limit, and the choice of taking only characters Windows-1251
/// holds, are for what the user types (keys or an input method), pastes (keys, the middle button or
/// the edit menu) or drops: a paste that would pass the limit is cut to fit. A typed character the
/// code page lacks is refused; a paste or drop that holds one is refused whole, since leaving the
/// character out would change what the rest means. Text the program sets is taken whole, however
/// long.
class LineBox : public InputLine
{
    Q_OBJECT
  public:
    explicit LineBox(QWidget* parent = nullptr) : InputLine(parent) {}

    /// \brief The most characters typing and pasting leave in the box; 0 for no limit.
    void setMaxLength(int characters) { limit_ = characters > 0 ? characters : 0; }
    int maxLength() const { return limit_; }
    /// \brief Whether typing and pasting take only the characters Windows-1251 holds: for boxes
    /// whose text goes into a file of that code page, where any other would become "?".
    void setCp1251Only(bool only) { cp1251Only_ = only; }
    bool cp1251Only() const { return cp1251Only_; }

  protected:
    /// The characters the box may hold, as many as fit; nothing at all for a refused paste.
    Admission admit(const Incoming& incoming) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    int limit_ = 0;
    bool cp1251Only_ = false;
};

/// A single-line text box: a line box that follows the kit's Insert toggle.
/// Leaving the box keeps its caret and selection, so that whoever takes the focus can still read them.
class TextBox : public LineBox
{
    Q_OBJECT
  public:
    explicit TextBox(QWidget* parent = nullptr);

    /// \brief "Value": the text exactly as typed.
    QString value() const { return text(); }
    void setValue(const QString& value) { setText(value); }

    /// \brief "CARETPOS": the number of characters before the caret.
    int caretPos() const { return cursorPosition(); }
    void setCaretPos(int position) { setCursorPosition(position); }

    void setTextColor(const QColor& color);
    /// \brief Runs the action each time the box gets the keyboard focus; replaces the previous one.
    void setGotFocusAction(std::function<void()> action) { gotFocusAction_ = std::move(action); }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    std::function<void()> gotFocusAction_;
};

/// A numeric box laid out by its mask: digit positions before the point, right-aligned, the
/// decimals after it, in the layout of the program's number texts (DNMASK). The box holds only its
/// number: the blanks of that layout, then digits, one minus sign only first and the point. Typing
/// fills the mask's positions: while the box shows its laid-out number, a digit, sign or point
/// typed with the caret at the start begins a new number; a point typed where the text has one
/// already moves the caret to the decimals. The box takes no more digits before and after the point
/// than the mask has positions, and a minus sign, only first, takes one of the positions before it;
/// a digit typed among the blanks of the layout takes one of them. A decimal comma is the point;
/// every other character, the blank too, is refused. The point belongs to the mask: Backspace,
/// Delete and the other deleting keys never remove it, nor do the edit menu's entries; next to it
/// the caret steps over it, and the digits keep their sides. A paste (keys, the middle button, the
/// edit menu) or a drop, without the blanks around it, is typed as its keys would be when it is a
/// number and the box takes every one of its characters; otherwise it changes nothing. Undo (its
/// key or the edit menu's entry) gives back the laid-out number the box showed before the change
/// and is offered only then; there is no Redo. Leaving the box lays its text out by the mask again;
/// a popup (the edit menu) that takes the focus while it is open does not leave it. A click that
/// gives the box the focus runs the got-focus action after the click has placed the caret, so that
/// the action has the last word.
class MaskedBox : public InputLine
{
    Q_OBJECT
    Q_PROPERTY(curvix::DECNUM value READ value WRITE setValue USER true)
  public:
    explicit MaskedBox(QWidget* parent = nullptr);

    /// \brief Sets the mask ("99999.99", "999.99"...) and lays the current value out by it.
    void setMask(const QString& mask);
    QString mask() const { return mask_; }

    /// \brief "Value": of the text only digits, the point and the minus sign count; that is read as a
    /// number, laid out by the mask and read again: the number the box shows, with the mask's
    /// decimals (an integer for a mask without a point). Every reader of the box reads this.
    DECNUM value() const;
    /// \brief Shows the number laid out by the mask.
    void setValue(const DECNUM& value);
    void setValue(double value) { setValue(DECNUM::fromDouble(value)); }

    void setTextColor(const QColor& color);
    /// \brief Runs the action each time the box gets the keyboard focus; replaces the previous one.
    void setGotFocusAction(std::function<void()> action) { gotFocusAction_ = std::move(action); }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    /// Types what comes in where the caret or the selection is, or at its own place, by the box's
    /// typing rule.
    Admission admit(const Incoming& incoming) override;
    EditRules editRules() override;

  private:
    void runGotFocusAction();
    /// Shows the laid-out number again that the box showed before the change.
    void undoChange();
    bool canUndo() const { return text() != shownText_; }
    /// Runs a change of the line edit's own (a key, an entry of the edit menu); should it remove
    /// the point, the point goes back where it stood.
    void keepingPoint(const std::function<void()>& change);

    QString mask_ = "99999.99";
    QString shownText_; // the laid-out number the box showed last, which Undo gives back
    std::function<void()> gotFocusAction_;
    bool edited_ = false;           // typed into since the box last showed its laid-out number
    bool actionAfterClick_ = false; // focus came by a click: the action waits for the click
};

} // namespace curvix::kit
