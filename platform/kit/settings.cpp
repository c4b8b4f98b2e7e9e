#include "platform/kit/settings.h"

#include "platform/kit/metrics.h"
#include "platform/kit/picture.h"

#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QKeyEvent>
#include <QPalette>
#include <QPointer>
#include <QToolTip>
#include <QWidget>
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

// The desktop family names the program uses, and the installed families drawn with the same metrics.
QString installedFamily(const QString& family)
{
    const QString folded = family.toLower();
    if (folded == "arial" || folded == "helvetica")
        return QStringLiteral("Liberation Sans");
    if (folded == "times new roman")
        return QStringLiteral("Liberation Serif");
    if (folded == "courier new")
        return QStringLiteral("Liberation Mono");
    if (folded == "verdana" || folded == "tahoma")
        return QStringLiteral("DejaVu Sans");
    return family;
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
// press of the key. A key event that no widget takes travels up to the parents and passes the
// application's filters again on each of them; only its first delivery flips the toggle.
class InsertKeyWatcher : public QObject
{
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier && !key->isAutoRepeat()) {
            auto* widget = qobject_cast<QWidget*>(watched);
            const bool travelling = key == lastEvent_ && key->timestamp() == lastTimestamp_ && widget &&
                                    lastReceiver_ && widget != lastReceiver_ &&
                                    widget->isAncestorOf(lastReceiver_);
            if (!travelling)
                flipInsertToggle();
            lastEvent_ = key;
            lastTimestamp_ = key->timestamp();
            lastReceiver_ = widget;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    const QKeyEvent* lastEvent_ = nullptr;
    quint64 lastTimestamp_ = 0;
    QPointer<QWidget> lastReceiver_;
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

QFont font(const QString& family, int points, bool bold, bool underline)
{
    QFont f(installedFamily(family));
    f.setPixelSize(pointsToPixels(points));
    f.setBold(bold);
    f.setUnderline(underline);
    return f;
}

int fontPoints(const QFont& font)
{
    if (font.pixelSize() > 0)
        return static_cast<int>(std::lround(font.pixelSize() * 72.0 / kScreenDpi));
    return static_cast<int>(std::lround(font.pointSizeF()));
}

} // namespace curvix::kit
