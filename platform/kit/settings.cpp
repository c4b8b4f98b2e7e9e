#include "platform/kit/settings.h"

#include "platform/bitmap/fontfamilies.h"
#include "platform/kit/metrics.h"
#include "platform/kit/picture.h"

#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QPalette>
#include <QPointer>
#include <QToolTip>
#include <QTranslator>
#include <QWidget>
#include <QWindow>
#include <cmath>

namespace curvix::kit
{

namespace
{

struct Settings {
    bool enterMovesFocus = false;
    int toolTipMaxWidth = 0;
    std::string dateFormat = "dd.mm.yyyy";
    bool insertToggle = false;
    QString defaultIcon;
};

Settings& settings()
{
    static Settings s;
    return s;
}

// Tool tips are drawn as light balloons on every platform, whatever the style's own colours are.
void applyToolTipLook()
{
    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
    palette.setColor(QPalette::ToolTipText, QColor(0, 0, 0));
    palette.setColor(QPalette::Window, QColor(255, 255, 225));
    palette.setColor(QPalette::WindowText, QColor(0, 0, 0));
    QToolTip::setPalette(palette);
}

// The toggle belongs to the keyboard, not to one control: one watcher on the application sees every
// press of the key. One press travels: from the window system it reaches the top-level QWindow, then
// the focus widget, and when that widget ignores it, each of its parents in turn; the application's
// filters see it at every stop. Only its first stop flips the toggle. A stop belongs to the same
// journey when it is the same event with the same timestamp, received further along the way; the
// key's release ends the journey, so the next press flips again even at the same address.
class InsertKeyWatcher : public QObject
{
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Insert || key->modifiers() != Qt::NoModifier || key->isAutoRepeat())
            return QObject::eventFilter(watched, event);
        if (event->type() == QEvent::KeyRelease) {
            pressOnItsWay_ = nullptr;
            lastStop_ = nullptr;
            return QObject::eventFilter(watched, event);
        }
        const bool sameJourney =
            key == pressOnItsWay_ && key->timestamp() == pressTimestamp_ && furtherAlong(lastStop_, watched);
        if (!sameJourney) {
            flipInsertToggle();
            pressOnItsWay_ = key;
            pressTimestamp_ = key->timestamp();
        }
        lastStop_ = watched;
        return QObject::eventFilter(watched, event);
    }

  private:
    // Whether a key event received by `from` may next be received by `to`: from a top-level QWindow
    // to a widget of that window, or from a widget to one of its parents.
    static bool furtherAlong(const QObject* from, const QObject* to)
    {
        const auto* toWidget = qobject_cast<const QWidget*>(to);
        if (!from || !toWidget || from == to)
            return false;
        if (const auto* fromWindow = qobject_cast<const QWindow*>(from))
            return toWidget->window()->windowHandle() == fromWindow;
        const auto* fromWidget = qobject_cast<const QWidget*>(from);
        return fromWidget && toWidget->isAncestorOf(fromWidget);
    }

    const QKeyEvent* pressOnItsWay_ = nullptr;
    quint64 pressTimestamp_ = 0;
    QPointer<QObject> lastStop_;
};

} // namespace

void watchInsertKey()
{
    static QPointer<InsertKeyWatcher> watcher;
    if (watcher || !qApp)
        return;
    watcher = new InsertKeyWatcher(qApp);
    qApp->installEventFilter(watcher);
}

bool installRussianTexts(const QString& folder)
{
    // Loaded by name, not by the locale: the user's language does not choose the program's.
    static QPointer<QTranslator> installed;
    if (installed)
        return true;
    // Held by the application, it goes with it.
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QString from = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    if (!translator->load(QStringLiteral("qtbase_ru"), from) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    installed = translator;
    return true;
}

QLocale russianLocale()
{
    return QLocale(QLocale::Russian, QLocale::Russia);
}

void setEnterMovesFocus(bool on)
{
    settings().enterMovesFocus = on;
}
bool enterMovesFocus()
{
    return settings().enterMovesFocus;
}

void setToolTipMaxWidth(int pixels)
{
    settings().toolTipMaxWidth = pixels < 0 ? 0 : pixels;
    if (qApp)
        applyToolTipLook();
}
int toolTipMaxWidth()
{
    return settings().toolTipMaxWidth;
}

QString wrapToolTip(const QString& text, const QFont& font, int maxWidth)
{
    if (maxWidth <= 0)
        return text;
    const QFontMetrics metrics(font);
    QStringList out;
    const QStringList lines = QString(text).replace("\r\n", "\n").replace('\r', '\n').split('\n');
    for (const QString& line : lines) {
        QString current;
        for (const QString& word : line.split(' ')) {
            const QString candidate = current.isEmpty() ? word : current + ' ' + word;
            if (!current.isEmpty() && metrics.horizontalAdvance(candidate) > maxWidth) {
                out << current;
                current = word;
            } else {
                current = candidate;
            }
        }
        out << current;
    }
    return out.join('\n');
}

void setToolTip(QWidget* widget, const QString& text)
{
    if (!widget)
        return;
    const int width = toolTipMaxWidth();
    widget->setToolTip(width > 0 ? wrapToolTip(text, QToolTip::font(), width) : text);
}

void setDateFormat(const std::string& format)
{
    settings().dateFormat = format;
}
std::string dateFormat()
{
    return settings().dateFormat;
}

QString qtDateFormat()
{
    // The desktop writes months with "m"; Qt keeps "m" for minutes.
    QString format = QString::fromStdString(settings().dateFormat);
    return format.replace('m', 'M');
}

bool insertToggle()
{
    return settings().insertToggle;
}
void setInsertToggle(bool on)
{
    settings().insertToggle = on;
}
void flipInsertToggle()
{
    settings().insertToggle = !settings().insertToggle;
}

void setDefaultIcon(const QString& resourceName)
{
    settings().defaultIcon = resourceName;
    if (qApp) {
        const QPixmap pixmap = loadPicture(resourceName);
        if (!pixmap.isNull())
            QApplication::setWindowIcon(QIcon(pixmap));
    }
}
QString defaultIcon()
{
    return settings().defaultIcon;
}

QString resourcePath(const QString& name)
{
    return QStringLiteral(":/") + name;
}

QFont font(const QString& family, int points, FontStyle style)
{
    QFont f(fontFamilyFor(family));
    f.setPixelSize(controlFontPixels(points));
    f.setBold(style.bold);
    f.setUnderline(style.underline);
    return f;
}

int fontPoints(const QFont& font)
{
    if (font.pixelSize() > 0)
        return static_cast<int>(std::lround(font.pixelSize() * 72.0 / kScreenDpi));
    return static_cast<int>(std::lround(font.pointSizeF()));
}

} // namespace curvix::kit
