#pragma once
// Process-wide settings of the kit that start-up applies once and every window follows.

#include <QFont>
#include <QLocale>
#include <QString>
#include <string>

class QWidget;

namespace curvix::kit
{

/// \brief Default title of the kit's stop boxes.
inline constexpr const char* kStopTitle = "Стоп";

/// \brief Makes the texts that Qt itself shows Russian whatever the user's locale: the edit menus
/// of the text boxes, the menus of the spinners and the scroll bars, the standard buttons. Loads
/// Qt's Russian translation from `folder`, Qt's own translations folder when empty. False when it
/// cannot be loaded: Qt's English texts stay, and the program runs all the same. The kit's
/// Application calls it at start-up.
bool installRussianTexts(const QString& folder = {});

/// \brief The locale of the names the kit's controls show themselves, such as a calendar's month
/// and day names: Russian whatever the user's locale.
QLocale russianLocale();

/// \brief Turns on or off the rule that Enter in a text entry, a check box, a combo box or a date
/// or time picker moves the focus to the next control in tab order (spinners and radio groups keep
/// Enter). Off until start-up turns it on.
void setEnterMovesFocus(bool on);
bool enterMovesFocus();

/// \brief Maximum width in pixels of the tool tips set after this call (0: no limit); tool tips show
/// as balloons and longer texts wrap at word boundaries.
void setToolTipMaxWidth(int pixels);
int toolTipMaxWidth();
/// \brief Gives a widget the tool tip text, wrapped to the current maximum width.
void setToolTip(QWidget* widget, const QString& text);
/// \brief The text broken into lines no wider than maxWidth pixels in the given font (words longer
/// than a line are left whole); existing line breaks stay.
QString wrapToolTip(const QString& text, const QFont& font, int maxWidth);

/// \brief The date format of the dates the kit shows and reads ("dd.mm.yyyy" after start-up), in
/// the d/m/y letters of the desktop: "dd", "mm", "yy" or "yyyy".
void setDateFormat(const std::string& format);
std::string dateFormat();
/// \brief The same format in Qt's QDate::toString letters.
QString qtDateFormat();

/// \brief The keyboard's Insert toggle. On: typed characters are inserted; off: a typed letter or
/// digit in a formula field replaces the character after the caret. The Insert key flips it.
bool insertToggle();
void setInsertToggle(bool on);
void flipInsertToggle();
/// \brief Makes the Insert key flip the toggle in every window of the application, whichever
/// control has the focus. Idempotent; the kit's text boxes and Application call it.
void watchInsertKey();

/// \brief The icon of every window that names none of its own: a resource name (see resourcePath).
void setDefaultIcon(const QString& resourceName);
QString defaultIcon();

/// \brief The Qt resource path of an embedded resource by its name ("MAIN" -> ":/MAIN").
QString resourcePath(const QString& name);

/// The style of a kit font beside its family and size: `font("Arial", 10, {.bold = true})`.
struct FontStyle {
    bool bold = false;
    bool underline = false;
};

/// \brief The kit's font: "Arial" and the other desktop names are the installed families of the
/// pictures' map (fontFamilyFor); the size is in points and becomes points * 96 / 72 pixels
/// (controlFontPixels).
QFont font(const QString& family, int points, FontStyle style = {});
/// \brief The point size a font of font() was made with (pixel size back to points).
int fontPoints(const QFont& font);

} // namespace curvix::kit
