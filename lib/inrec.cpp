#include "lib/inrec.h"

#include "lib/funwin.h"
#include "platform/kit/button.h"
#include "platform/kit/label.h"
#include "platform/kit/settings.h"
#include "platform/kit/window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QString>
#include <QStyle>
#include <algorithm>

namespace curvix
{

namespace
{

DialogColours& colours()
{
    static DialogColours c;
    return c;
}

constexpr int kLineHeight = 20;
constexpr int kMinimumWidth = 350;
constexpr int kCharacterWidth = 8;
constexpr int kButtonWidth = 120;
constexpr int kButtonHeight = 25;

// The lines of a text for the box's size: runs of CR and LF are one break, empty pieces no lines.
QStringList linesOf(const QString& text)
{
    QStringList lines;
    QString current;
    for (QChar c : text) {
        if (c == '\r' || c == '\n') {
            if (!current.isEmpty())
                lines << current;
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.isEmpty())
        lines << current;
    return lines;
}

// Characters, not UTF-16 units: a character outside the basic plane counts once.
int characters(const QString& line)
{
    return static_cast<int>(line.toUcs4().size());
}

// The text keeps its own size in the area, which shows a part of it and scrolls to the rest: no
// blank beside the text, nothing of it out of reach. Lines that fit across stay centred in the
// area; when one does not, every line starts at its left edge, so that the box opens on the start
// of the message.
void showScrolled(QScrollArea* area, kit::Label* message, int bar)
{
    const QSize text =
        message->fontMetrics().boundingRect(QRect(), Qt::AlignLeft | Qt::AlignTop, message->text()).size();
    const QSize room = area->size();
    const bool tall = text.height() > room.height();
    const bool across = text.width() > room.width() - (tall ? bar : 0);
    const bool down = tall || (across && text.height() > room.height() - bar);
    message->setFixedSize(std::max(text.width(), room.width() - (down ? bar : 0)), text.height());
    if (across)
        message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    message->setAutoFillBackground(false);
    area->setWidget(message);
}

} // namespace

void setDialogColours(const DialogColours& c)
{
    colours() = c;
}
const DialogColours& dialogColours()
{
    return colours();
}

MessageBoxLayout messageBoxLayout(const std::string& text, int style, int maxHeight, int maxWidth,
                                  int scrollBar)
{
    if (style < 0 || style > 2)
        style = 1;
    const QStringList lines = linesOf(QString::fromStdString(text));
    int longest = 0;
    for (const QString& line : lines)
        longest = std::max(longest, characters(line));

    MessageBoxLayout layout;
    layout.lines = static_cast<int>(lines.size());
    layout.textHeight = kLineHeight * layout.lines;
    layout.textWidth = std::max(kMinimumWidth, kCharacterWidth * longest);
    layout.width = layout.textWidth;
    if (maxWidth > 0 && layout.width > maxWidth) {
        // Wider than the screen: the text scrolls across, under a bar of its own.
        layout.scrolls = true;
        layout.width = maxWidth;
        layout.textHeight += scrollBar;
    }
    static constexpr int kTop[] = {15, 35, 20};
    static constexpr int kExtra[] = {70, 40, 40};
    layout.textTop = kTop[style];
    layout.buttonRow = layout.textTop + layout.textHeight + 10;
    layout.height = layout.buttonRow + kExtra[style];
    if (maxHeight > 0 && layout.height > maxHeight) {
        // Taller than the screen: the buttons must stay reachable, so the text area gives way.
        layout.scrolls = true;
        layout.textHeight = std::max(0, maxHeight - layout.textTop - 10 - kExtra[style]);
        layout.buttonRow = layout.textTop + layout.textHeight + 10;
        layout.height = layout.buttonRow + kExtra[style];
    }
    return layout;
}

int MSGMY(const std::string& title, const std::string& text, const std::vector<std::string>& buttons,
          int style)
{
    if (style < 0 || style > 2)
        style = 1;
    const bool pair = buttons.size() >= 2;
    const DialogColours& c = colours();
    const QString qtitle = QString::fromStdString(title);
    int result = 2;

    kit::WindowDefinition definition;
    definition.name = "WinMsg";
    definition.kind = kit::WindowKind::Modal;
    definition.frame = style == 0 ? kit::Frame::CaptionNoSystemMenu : kit::Frame::None;
    definition.caption = style == 0 ? QStringLiteral("   ") + qtitle : QString();
    definition.background = c.background;
    definition.font = kit::font(QStringLiteral("Arial"), 10);
    kit::Window* win = kit::Window::define(definition);
    // The box is centred in the work area of its owner's screen, and must fit in it.
    const QScreen* screen = win->screen() ? win->screen() : QGuiApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : QRect();
    const int bar = win->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, win);
    const MessageBoxLayout box = messageBoxLayout(text, style, work.height(), work.width(), bar);
    win->setOuterSize(box.width, box.height);
    const int W = box.width;

    if (style == 1) {
        auto* strip = win->add<kit::Label>("lblTit", QRect(0, 2, W, 25));
        strip->setText(qtitle);
        strip->setTextFormat(Qt::PlainText);
        strip->setTextColor(Qt::white);
        strip->setBackgroundColor(c.frame);
        strip->setAlignment(Qt::AlignCenter);
        strip->setClickAction([win] { MOVEACTIVEWINDOW(win); });
        auto* line = win->add<kit::Label>("Line1", QRect(0, 25, W, 1));
        line->setBackgroundColor(Qt::white);
    }

    QScrollArea* scroller = nullptr;
    if (box.scrolls) {
        // Inside the frame of the captionless styles, which is drawn over what lies under it.
        const int inset = style > 0 ? kDialogFrameWidth : 0;
        scroller = win->add<QScrollArea>("scrMess",
                                         QRect(inset, box.textTop, win->width() - 2 * inset, box.textHeight));
        scroller->setFrameShape(QFrame::NoFrame);
        scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        scroller->setFocusPolicy(Qt::NoFocus);
        scroller->viewport()->setAutoFillBackground(false);
    }
    auto* message = win->add<kit::Label>("lblMess", QRect(0, box.textTop, W, kLineHeight * box.lines));
    message->setTextFormat(Qt::PlainText);
    message->setText(QString::fromStdString(text).replace("\r\n", "\n").replace('\r', '\n'));
    message->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    if (scroller)
        showScrolled(scroller, message, bar);
    // The message holds the focus, so that no button does and Enter presses none.
    message->setFocusPolicy(Qt::ClickFocus);

    auto addButton = [&](const char* name, int column, const QString& caption, int value) {
        auto* button = win->add<kit::Button>(name, QRect(column, box.buttonRow, kButtonWidth, kButtonHeight));
        button->setText(caption);
        button->setFaceColor(c.buttonFace);
        button->setAction([win, &result, value] {
            result = value;
            win->release();
        });
    };
    if (pair) {
        addButton("But1", W / 2 - 125, QString::fromStdString(buttons[0]), 1);
        addButton("But2", W / 2 + 5, QString::fromStdString(buttons[1]), 2);
    } else {
        addButton("But1", W / 2 - 60, QStringLiteral("Ok"), 2);
    }

    if (style > 0) {
        const QSize outer = win->outerSize();
        LBLBOX("lblW", 0, 0, outer.height() - kDialogFrameWidth, outer.width() - kDialogFrameWidth,
               kDialogFrameWidth, {c.frame, c.frame});
    }
    win->endDefinition();
    win->center();
    message->setFocus();
    win->activate();
    return result;
}

} // namespace curvix
