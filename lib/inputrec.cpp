/*
 * Builds the INPUTREC dialog: a modal kit window with one row per caption, each row's control
 * chosen by the type of its initial value and by its format, followed by a confirm and a cancel
 * button. RowBuilder lays the rows out from top to bottom, advancing a running pixel row and
 * scaling horizontal places by the request's scale. When the dialog would be taller than the
 * screen's work area, scrollRowsIfTooTall moves the rows into a scroll area. The buttons' actions
 * capture INPUTREC's dialog, results and request by reference, so they must run while the modal
 * window is active. Confirm reads every row through inputRowValue in INPUTRECOK, checks the rules
 * and releases the window, while cancel resets every result to empty.
 */
#include "lib/inputrec.h"

#include "lib/funwin.h"
#include "lib/inrec.h"
#include "platform/kit/button.h"
#include "platform/kit/choices.h"
#include "platform/kit/entries.h"
#include "platform/kit/label.h"
#include "platform/kit/settings.h"
#include "platform/kit/textbox.h"
#include "platform/kit/value.h"
#include "platform/kit/window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QString>
#include <QStyle>
#include <QTime>
#include <QVariant>
#include <algorithm>
#include <cstdio>

namespace curvix
{

namespace
{

constexpr int kEntryHeight = 24; // single-line boxes, pickers, the date box
constexpr int kCheckBoxHeight = 28;
// The maximum length of every single-line box created through addLine.
constexpr int kSingleLineLimit = 255;
constexpr int kListFirstEntryLong =
    25; // a first entry of this many characters puts the list under its caption
// How far down from its top a drop-down list reaches together with its dropped part.
constexpr int kListReach = 500;
constexpr int kButtonWidth = 110;
constexpr int kButtonHeight = 30;
// The title of the message box shown when a rule refuses a row.
const char* const kErrorTitle = "Ошибка ввода ";

// Every scaled position or size is cut to a whole pixel: 295 x 1.5 gives 442.
int px(double value)
{
    return static_cast<int>(value);
}

int characters(const std::string& text)
{
    // Counts code points, not bytes: a 25-letter Cyrillic entry counts 25, although it takes 50
    // bytes in UTF-8.
    return static_cast<int>(QString::fromStdString(text).toUcs4().size());
}

std::string controlName(int row)
{
    char name[32];
    // Zero-padded to two digits: row 3 gives "Control_03"; the caption labels use unpadded
    // numbers.
    std::snprintf(name, sizeof name, "Control_%02d", row);
    return name;
}

const std::vector<std::string>* listOf(const InputFormat& format)
{
    return std::get_if<std::vector<std::string>>(&format);
}

bool widensCaption(const InputFormat& format)
{
    // A caption is widened by a width code above 50 or by a list whose first entry is longer than
    // 25 characters.
    if (const double* width = std::get_if<double>(&format))
        return *width > 50;
    if (const auto* list = listOf(format))
        return !list->empty() && characters(list->front()) > kListFirstEntryLong;
    return false;
}

QTime initialTime(const std::string& value)
{
    // An empty value starts the time box at the current time.
    if (value.empty())
        return QTime::currentTime();
    const QString text = QString::fromStdString(value);
    // Reads hh, mm and ss at offsets 0, 3 and 6; an impossible time such as "25:00:00" falls back
    // to midnight.
    const QTime time(text.mid(0, 2).toInt(), text.mid(3, 2).toInt(), text.mid(6, 2).toInt());
    return time.isValid() ? time : QTime(0, 0);
}

// Lays the rows out on the window being defined; r is the row in pixels from the client top.
class RowBuilder
{
  public:
    RowBuilder(kit::Window* window, double scale, int width, int top)
        : window_(window), s_(scale), width_(width), r_(top)
    {
    }
    int row() const { return r_; }

    // Each build adds the row's controls at the current row and moves the row down past them, so
    // the rows must be built in order.
    InputRecRow build(int number, const std::string& caption, const InputValue& value,
                      const InputFormat& format)
    {
        InputRecRow row;
        const std::string labelName = "Label_" + std::to_string(number);
        const std::string name = controlName(number);
        const QString text = QString::fromStdString(caption);

        // A value without content makes a heading: a centred caption across the width, plus a 1x1
        // placeholder label, so that the row still has a control.
        if (std::holds_alternative<std::monostate>(value)) {
            row.caption = window_->add<kit::Label>(labelName, QRect(10, r_, width_ - 20, 20));
            row.caption->setTextFormat(Qt::PlainText);
            row.caption->setText(text);
            row.caption->setAlignment(Qt::AlignCenter);
            row.control = window_->add<kit::Label>(name, QRect(1, r_, 1, 1));
            r_ += 25;
            return row;
        }

        // With scale 1.5 the caption is 300 pixels wide when widened and 165 otherwise.
        const int cw = px((widensCaption(format) ? 200 : 110) * s_);
        row.caption = window_->add<kit::Label>(labelName, QRect(20, r_, cw, 30));
        row.caption->setTextFormat(Qt::PlainText);
        row.caption->setText(text);
        row.caption->setBackgroundColor(dialogColours().background);
        row.caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);

        if (const bool* on = std::get_if<bool>(&value)) {
            row.kind = InputRowKind::CheckBox;
            setCaptionWidth(row, 250);
            // The check box sits at 295 scaled, starting 5 pixels above the row and 28 pixels
            // high.
            auto* box = window_->add<kit::CheckBox>(name, QRect(px(295 * s_), r_ - 5, 20, kCheckBoxHeight));
            box->setValue(*on);
            row.control = box;
            r_ += 30;
        } else if (const QDate* date = std::get_if<QDate>(&value)) {
            buildDate(row, name, *date);
        } else if (const DECNUM* number = std::get_if<DECNUM>(&value)) {
            // A number with a list format is the position of an entry in that list; any other
            // number gets a masked box.
            if (const auto* list = listOf(format))
                buildList(row, name, *number, *list);
            else
                buildNumber(row, name, *number, format);
        } else if (const std::string* textValue = std::get_if<std::string>(&value)) {
            buildText(row, name, QString::fromStdString(*textValue), format);
        } else if (const LongText* longText = std::get_if<LongText>(&value)) {
            row.kind = InputRowKind::LongText;
            // A long text always gets a memo 90 pixels high with both scroll bars, and the row
            // moves down by 94.
            auto* memo = window_->add<kit::MemoBox>(name, QRect(px(20 * s_), r_, px(290 * s_), 90));
            memo->setScrollBars(true, true);
            memo->setValue(QString::fromStdString(longText->text));
            row.control = memo;
            r_ += 94;
        }
        return row;
    }

  private:
    // Only the width changes; the caption keeps its height.
    void setCaptionWidth(InputRecRow& row, int width) { row.caption->resize(width, row.caption->height()); }
    // The caption keeps a line of its own; the control goes under it.
    void captionAbove(InputRecRow& row, int width)
    {
        row.caption->resize(width, 20);
        r_ += 20;
    }

    void buildDate(InputRecRow& row, const std::string& name, const QDate& date)
    {
        row.kind = InputRowKind::Date;
        setCaptionWidth(row, px(190 * s_));
        auto* box = window_->add<kit::DateTextBox>(
            name, QRect(px(210 * s_), r_, px(80 * s_ + 20 * (s_ - 1)), kEntryHeight));
        box->setValue(date);
        auto* picker = window_->add<kit::DatePicker>(
            name + "D", QRect(px(290 * s_ + 20 * (s_ - 1)), r_, 20, kEntryHeight));
        // For an invalid date the picker keeps its own initial value.
        if (date.isValid())
            picker->setValue(date);
        const DialogColours& colours = dialogColours();
        picker->setCalendarColours(Qt::black, Qt::white, colours.frame);
        // A date picked in the calendar is copied into the box, which takes the focus with its
        // cursor at the start.
        picker->setChangeAction([box, picker] {
            box->setValue(picker->value());
            box->setFocus(Qt::OtherFocusReason);
            box->setCursorPosition(0);
        });
        row.control = box;
        row.picker = picker;
        r_ += 30;
    }

    void buildList(InputRecRow& row, const std::string& name, const DECNUM& position,
                   const std::vector<std::string>& entries)
    {
        row.kind = InputRowKind::List;
        QRect place(px(130 * s_), r_, px(180 * s_), kEntryHeight);
        // A long first entry puts the caption on a line of its own and gives the list the full
        // width beneath it.
        if (!entries.empty() && characters(entries.front()) >= kListFirstEntryLong) {
            captionAbove(row, row.caption->width());
            place = QRect(px(20 * s_), r_, px(290 * s_), kEntryHeight);
        }
        auto* list = window_->add<kit::ComboBox>(name, place);
        for (const std::string& entry : entries)
            list->addItem(QString::fromStdString(entry));
        const double chosen = position.toDouble();
        // The position counts from 1: 3 selects index 2; 0, a negative number or one beyond the
        // count selects nothing; 2.7 is truncated to entry 2.
        list->setCurrentIndex(chosen >= 1 && chosen <= list->count() ? static_cast<int>(chosen) - 1 : -1);
        list->setReach(kListReach);
        row.control = list;
        r_ += 30;
    }

    void buildNumber(InputRecRow& row, const std::string& name, const DECNUM& number,
                     const InputFormat& format)
    {
        row.kind = InputRowKind::Number;
        setCaptionWidth(row, px(190 * s_));
        auto* box = window_->add<kit::MaskedBox>(name, QRect(px(210 * s_), r_, px(100 * s_), kEntryHeight));
        // A number's format is used only when it is a mask string.
        if (const std::string* mask = std::get_if<std::string>(&format))
            box->setMask(QString::fromStdString(*mask));
        box->setValue(number);
        row.control = box;
        r_ += 30;
    }

    template <class Box>
    Box* addLine(InputRecRow& row, const std::string& name, const QRect& place, const QString& text)
    {
        auto* box = window_->add<Box>(name, place);
        box->setMaxLength(kSingleLineLimit);
        box->setText(text);
        row.control = box;
        return box;
    }

    void buildText(InputRecRow& row, const std::string& name, const QString& text, const InputFormat& format)
    {
        const QRect beside(px(130 * s_), r_, px(180 * s_), kEntryHeight);
        if (const std::string* mask = std::get_if<std::string>(&format)) {
            // The mask's characters choose the kind in this order: '*' gives a password box, else
            // ':' a time box, else a character mask. A mask holding both '*' and ':' therefore
            // gives a password box.
            if (mask->find('*') != std::string::npos) {
                row.kind = InputRowKind::Password;
                addLine<kit::PasswordBox>(row, name, beside, text);
            } else if (mask->find(':') != std::string::npos) {
                row.kind = InputRowKind::Time;
                setCaptionWidth(row, px(190 * s_));
                auto* time =
                    window_->add<kit::TimeBox>(name, QRect(px(210 * s_), r_, px(100 * s_), kEntryHeight));
                // The mask itself serves as the time box's display format.
                time->setDisplayFormat(QString::fromStdString(*mask));
                time->setTime(initialTime(text.toStdString()));
                row.control = time;
            } else {
                row.kind = InputRowKind::CharMask;
                // The box is created empty, and its text is set only after the mask, so that the
                // text goes through the mask.
                auto* box = addLine<kit::CharMaskBox>(row, name, beside, QString());
                box->setMask(QString::fromStdString(*mask));
                box->setText(text);
            }
            r_ += 30;
            return;
        }
        if (const InputAction* action = std::get_if<InputAction>(&format)) {
            row.kind = InputRowKind::Action;
            // The caption keeps its line above the box at its current width. The box then spans
            // the full width below it.
            r_ += 20;
            auto* box =
                addLine<kit::ButtonBox>(row, name, QRect(px(20 * s_), r_, px(290 * s_), kEntryHeight), text);
            box->setButtonAction([box, run = *action] {
                // An empty action does nothing; an action returning no value leaves the text as it
                // was.
                if (!run)
                    return;
                if (const std::optional<std::string> result = run())
                    box->setText(QString::fromStdString(*result));
            });
            r_ += 30;
            return;
        }
        // A width code; a text without one counts as width 0.
        const double* code = std::get_if<double>(&format);
        const double width = code ? *code : 0.0;
        // A width code of 0 or less gives a short box at 210. Up to 50, the box sits beside the
        // caption at 130; up to 100, a full-width line goes under the caption; above 100, a memo
        // goes under the caption.
        if (width <= 0) {
            row.kind = InputRowKind::Text;
            setCaptionWidth(row, px(190 * s_));
            addLine<kit::TextBox>(row, name, QRect(px(210 * s_), r_, px(100 * s_), kEntryHeight), text);
        } else if (width <= 50) {
            row.kind = InputRowKind::Text;
            addLine<kit::TextBox>(row, name, beside, text);
        } else if (width <= 100) {
            row.kind = InputRowKind::Text;
            captionAbove(row, px(290 * s_));
            addLine<kit::TextBox>(row, name, QRect(px(20 * s_), r_, px(290 * s_), kEntryHeight), text);
        } else {
            row.kind = InputRowKind::Memo;
            captionAbove(row, px(290 * s_));
            // Above 200 the memo is 90 high and limited to `width` characters; otherwise it is 40
            // high with no length limit. The two scroll-bar settings follow the same test.
            const bool long_ = width > 200;
            auto* memo =
                window_->add<kit::MemoBox>(name, QRect(px(20 * s_), r_, px(290 * s_), long_ ? 90 : 40));
            memo->setScrollBars(!long_, long_);
            if (long_)
                memo->setMaxLength(static_cast<int>(width));
            memo->setValue(text);
            row.control = memo;
            // Together with the caption line, a memo of width 150 moves the row by 70 and a long
            // memo by 114.
            r_ += long_ ? 64 : 20;
        }
        r_ += 30;
    }

    kit::Window* window_;
    double s_;
    int width_;
    int r_;
};

// A dialog taller than the work area of its screen keeps that height: its rows move into an area
// that scrolls between the title and the buttons, which stay on the screen. The area spans the
// client area inside the frame (`inset` pixels wide); the controls keep their places in the window,
// but for a move to the left where they would reach under the vertical bar, and their order in the
// Tab chain; the one that takes the focus is scrolled into view.
// Returns the new row of the buttons' tops, or -1 when the dialog fits.
int scrollRowsIfTooTall(kit::Window* win, const InputRecDialog& dialog, int width, int rowsTop, int r,
                        int extra, int inset)
{
    const QScreen* screen = win->screen() ? win->screen() : QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().height() : 0;
    // For example, with a work area of 700 pixels and r + extra at 985, the dialog scrolls; an
    // unknown screen height (0) never scrolls.
    if (room <= 0 || r + extra <= room)
        return -1;
    const int normalClient = win->clientSizeFor(width, r + extra).height();
    // This keeps the buttons the same distance above the bottom edge as in the unscrolled layout.
    const int belowButtons = normalClient - (r + 15); // from the buttons' top to the bottom edge
    win->setOuterSize(width, room);
    // The buttons never rise above the first row's top, however little room there is.
    const int buttonRow = std::max(rowsTop, win->height() - belowButtons);
    const int areaTop = rowsTop - 15; // the gap above the first row stays in the area
    const QRect areaPlace(inset, areaTop, win->width() - 2 * inset, buttonRow - 5 - areaTop);
    auto* area = win->add<QScrollArea>("scrRows", areaPlace);
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    std::vector<QWidget*> moved;
    for (const InputRecRow& row : dialog.rows)
        for (QWidget* w :
             {static_cast<QWidget*>(row.caption), row.control, static_cast<QWidget*>(row.picker)})
            if (w)
                moved.push_back(w);
    int left = width, right = 0;
    for (const QWidget* w : moved) {
        // The horizontal extent of every moved widget, measured from the inner edge of the frame.
        left = std::min(left, w->x() - inset);
        right = std::max(right, w->geometry().right() + 1 - inset);
    }
    // Rows that would reach under the vertical bar move left as far as they must and their margin
    // allows, rather than scroll across by a few pixels.
    const int bar = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
    const int view = areaPlace.width() - bar;
    // With a view of 300, a right end at 310 and a left margin of 20, everything moves 10 left.
    // With a right end at 340 it moves only 20, and the last 20 pixels are reached by scrolling.
    const int shift = std::clamp(right - view, 0, std::max(left, 0));
    for (QWidget* w : moved) {
        // Positions become relative to the content widget. The height is shifted by the area's
        // top, so the rows keep their spacing.
        const QRect place = w->geometry().translated(-inset - shift, -areaTop);
        w->setParent(content);
        w->setGeometry(place);
        w->show();
    }
    // The content is at least as wide as the view, and as tall as the rows plus a 5-pixel margin
    // below the area's top.
    content->resize(std::max(view, right - shift), r + 5 - areaTop);
    // QScrollArea takes ownership of the content widget here.
    area->setWidget(content);
    // The area is the connection's context: the connection goes with it.
    QObject::connect(qApp, &QApplication::focusChanged, area, [area, content](QWidget*, QWidget* now) {
        if (now && content->isAncestorOf(now))
            area->ensureWidgetVisible(now);
    });
    return buttonRow;
}

} // namespace

InputValue inputRowValue(const InputRecRow& row)
{
    // The kit reads the control's value as a QVariant; the row's kind decides how it is converted.
    const QVariant value = kit::controlValue(row.control);
    switch (row.kind) {
    case InputRowKind::Heading:
        return std::string();
    case InputRowKind::CheckBox:
        return value.toBool();
    case InputRowKind::Date:
        return value.toDate();
    case InputRowKind::List:
        // The list's value is converted to a whole number and returned as a DECNUM integer.
        return DECNUM::fromInteger(value.toInt());
    case InputRowKind::Number:
        return value.value<DECNUM>(); // the number the box shows, as the box itself reads it
    case InputRowKind::Time:
        // A time always comes back as "hh:mm:ss", whatever display format the box used.
        return value.toTime().toString(QStringLiteral("hh:mm:ss")).toStdString();
    case InputRowKind::LongText:
        return LongText{value.toString().toStdString()};
    case InputRowKind::Text:
    case InputRowKind::Memo:
    case InputRowKind::Password:
    case InputRowKind::CharMask:
    case InputRowKind::Action:
        return value.toString().toStdString();
    }
    // Reached only for a kind outside the enumerators listed above.
    return {};
}

void INPUTRECOK(const InputRecDialog& dialog, std::vector<InputValue>& results,
                const InputRecRequest& request)
{
    // Rules are checked only when the request has them; without rules, the names are not filled in
    // either.
    const bool checked = request.rules.has_value();
    NamedValues names = request.variables ? *request.variables : NamedValues{};
    for (std::size_t i = 0; i < dialog.rows.size() && i < results.size(); ++i) {
        results[i] = inputRowValue(dialog.rows[i]);
        if (checked && i < request.variableNames.size())
            names[request.variableNames[i]] = results[i];
    }
    if (checked) {
        // The variables are updated with the row values before the rules run, so they change even
        // when a rule refuses.
        if (request.variables)
            for (auto& [name, kept] : *request.variables)
                kept = names[name];
        const std::vector<InputRule>& rules = *request.rules;
        for (std::size_t i = 0; i < rules.size() && i < dialog.rows.size(); ++i) {
            // An empty rule passes. Rule i belongs to row i, and the first rule that refuses stops
            // the check.
            if (!rules[i] || rules[i](names))
                continue;
            if (request.messages && i < request.messages->size())
                if (const std::optional<std::string>& message = (*request.messages)[i])
                    MSGMY(kErrorTitle, *message, {}, 1);
            // The dialog stays open with the focus on the refused row, so the user can correct it
            // and confirm again.
            dialog.rows[i].control->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // Every rule passed, or there were none, so the window is closed and `results` holds the row
    // values.
    dialog.window->release();
}

std::vector<InputValue> INPUTREC(const InputRecRequest& request)
{
    const std::size_t n = request.captions.size();
    std::vector<InputValue> results(n);
    const double s = request.scale;
    // The dialog is 330 pixels wide at scale 1, and 495 at scale 1.5.
    const int W = px(330 * s);
    const DialogColours& colours = dialogColours();
    const bool captionBar = request.style == 0;
    const QString title = QString::fromStdString(request.title);

    kit::WindowDefinition definition;
    definition.name = "WinInPut";
    definition.kind = kit::WindowKind::Modal;
    definition.frame = captionBar ? kit::Frame::CaptionNoSystemMenu : kit::Frame::None;
    definition.caption = captionBar ? QStringLiteral("   ") + title : QString();
    definition.width = W;
    // This height is provisional; setOuterSize below replaces it once the rows are laid out.
    definition.height = 100;
    definition.background = colours.background;
    definition.font = kit::font(QStringLiteral("Arial"), 10);

    InputRecDialog dialog;
    dialog.window = kit::Window::define(definition);
    kit::Window* win = dialog.window;

    if (!captionBar) {
        dialog.title = win->add<kit::Label>("lblTit", QRect(0, 2, W, 25));
        dialog.title->setTextFormat(Qt::PlainText);
        dialog.title->setText(title);
        dialog.title->setFont(kit::font(QStringLiteral("Arial"), 11));
        dialog.title->setTextColor(Qt::white);
        dialog.title->setBackgroundColor(colours.frame);
        dialog.title->setAlignment(Qt::AlignCenter);
        // Without a caption bar, the title label serves as the handle for dragging the window.
        dialog.title->setClickAction([win] { MOVEACTIVEWINDOW(win); });
        dialog.line = win->add<kit::Label>("Line1", QRect(0, 25, W, 1));
        dialog.line->setBackgroundColor(Qt::white);
    }

    // The rows start at 15 under a caption bar, or at 45 below the title label and its line.
    RowBuilder rows(win, s, W, captionBar ? 15 : 45);
    for (std::size_t i = 0; i < n; ++i) {
        // Rows beyond the given values or formats receive default-constructed ones.
        const InputValue value = i < request.values.size() ? request.values[i] : InputValue{};
        const InputFormat format = i < request.formats.size() ? request.formats[i] : InputFormat{};
        dialog.rows.push_back(rows.build(static_cast<int>(i) + 1, request.captions[i], value, format));
    }
    // Only plain text rows are limited to Windows-1251 characters; the other kinds are left as
    // they are.
    if (request.cp1251Only)
        for (const InputRecRow& row : dialog.rows)
            if (row.kind == InputRowKind::Text)
                static_cast<kit::TextBox*>(row.control)->setCp1251Only(true);
    const int r = rows.row();
    // The extra 85 or 55 pixels leave room below the rows for the buttons.
    win->setOuterSize(W, r + (captionBar ? 85 : 55));
    const int scrolledButtons =
        scrollRowsIfTooTall(win, dialog, W, captionBar ? 15 : 45, r, captionBar ? 85 : 55,
                            request.style == 1 ? kDialogFrameWidth : 0);
    // Without scrolling, the buttons sit 15 pixels below the last row.
    const int buttonRow = scrolledButtons >= 0 ? scrolledButtons : r + 15;

    const QString confirmText = QString::fromStdString(request.buttons.size() > 0 ? request.buttons[0] : "");
    const QString cancelText = QString::fromStdString(request.buttons.size() > 1 ? request.buttons[1] : "");
    auto addButton = [&](const char* name, int column, const QString& caption) {
        auto* button = win->add<kit::Button>(name, QRect(column, buttonRow, kButtonWidth, kButtonHeight));
        button->setText(caption);
        button->setFont(kit::font(QStringLiteral("Arial"), 11));
        button->setFaceColor(colours.buttonFace);
        return button;
    };
    // At a width of 330, the buttons start at 90 and 205, each 110 wide, with a 5-pixel gap
    // between them and 15 pixels to the right edge.
    dialog.confirm = addButton("BUTTON_1", W - 240, confirmText);
    dialog.cancel = addButton("BUTTON_2", W - 125, cancelText);
    dialog.confirm->setAction([&dialog, &results, &request] { INPUTRECOK(dialog, results, request); });
    dialog.cancel->setAction([win, &results] {
        // Cancel empties every result and closes the window without reading any rows.
        std::fill(results.begin(), results.end(), InputValue{});
        win->release();
    });

    // The frame is drawn after the final size is set, so that it fits even a scrolled dialog. It
    // comes before endDefinition because LBLBOX adds labels only while the window is still being
    // defined.
    if (request.style == 1) {
        const QSize outer = win->outerSize();
        LBLBOX("lblW", 0, 0, outer.height() - kDialogFrameWidth, outer.width() - kDialogFrameWidth,
               kDialogFrameWidth, {colours.frame, colours.frame});
    }
    win->endDefinition();
    if (!dialog.rows.empty()) {
        // A caption takes no focus of its own; the first one is given it, and Tab goes on from there.
        dialog.rows.front().caption->setFocusPolicy(Qt::ClickFocus);
        dialog.rows.front().caption->setFocus(Qt::OtherFocusReason);
    }
    win->center();
    // The results vector is returned after activation; the button actions fill it through their
    // references.
    win->activate();
    return results;
}

} // namespace curvix
