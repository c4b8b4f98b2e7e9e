/*
 * Reports errors that nothing else handled, then ends the process. Application::notify catches any
 * exception escaping an event's dispatch, and the std::terminate handler catches the rest. Both
 * build an ErrorReport from the exception's type and message, the call stack and the environment,
 * and pass it to stopOnError. stopOnError appends an HTML record made by errorRecordHtml to the
 * log in executableFolder(), shows the stop box when a QApplication exists, and exits. The report
 * form and a folder set by setExecutableFolder live in one function-local state that every report
 * reads.
 */
#include "platform/kit/errorhandler.h"

#include "platform/kit/boxes.h"
#include "platform/kit/settings.h"
#include "platform/os/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>
#include <QSysInfo>
#include <QWidget>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <execinfo.h>
#include <memory>
#include <pwd.h>
#include <typeinfo>
#include <unistd.h>

namespace curvix::kit
{

namespace
{

// The report form and the log folder, read at each report; an empty folder means the executable's
// own.
struct HandlerState {
    ReportForm form = ReportForm::Short;
    QString folder;
};

HandlerState& state()
{
    // A function-local static is built on first use, so it exists whenever a setter or reader is
    // first called.
    static HandlerState s;
    return s;
}

// Taken when the program is loaded, before main, so that the time since start covers the whole run.
const std::chrono::steady_clock::time_point kProgramStart = std::chrono::steady_clock::now();

QString demangle(const char* name)
{
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, so it is released with std::free.
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                 std::free);
    // When demangling fails (status not 0), the raw name is returned unchanged.
    return QString::fromUtf8(status == 0 && plain ? plain.get() : name);
}

// The frames of the current call stack, innermost first, skipping the handler's own.
QStringList callStack(int skip)
{
    void* frames[64];
    // At most 64 frames are taken; a deeper stack loses its outermost frames.
    const int count = ::backtrace(frames, 64);
    // backtrace_symbols returns one malloc'ed block that holds the array and its strings, so it is
    // freed once.
    std::unique_ptr<char*, void (*)(void*)> symbols(::backtrace_symbols(frames, count), std::free);
    QStringList chain;
    // skip drops the innermost frames, starting with callStack's own.
    for (int i = skip; i < count; ++i) {
        // If the symbol lookup failed, every frame shows "?".
        QString line = symbols ? QString::fromLocal8Bit(symbols.get()[i]) : QStringLiteral("?");
        // "binary(mangled+0x12) [0x...]": show the function readably.
        const qsizetype open = line.indexOf('('), plus = line.indexOf('+', open);
        if (open >= 0 && plus > open + 1) {
            const QByteArray mangled = line.mid(open + 1, plus - open - 1).toLatin1();
            // For example, "app(_Z3foov+0x12) [0x...]" becomes "app(foo()+0x12) [0x...]". A frame
            // with no name between "(" and "+" stays as it is.
            line = line.left(open + 1) + demangle(mangled.constData()) + line.mid(plus);
        }
        chain << line;
    }
    return chain;
}

QString programPath()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    // With no application object, the kernel's link to the running executable gives the path.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString userName()
{
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    // Falls back to the USER environment variable when the password database has no entry.
    return qEnvironmentVariable("USER");
}

QString durationText(qint64 ms)
{
    // For example, 3723456 ms is 3723 s and shows as 01:02:03.456; hours are not wrapped at 24.
    const qint64 seconds = ms / 1000;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(seconds / 3600, 2, 10, QChar('0'))
        .arg(seconds / 60 % 60, 2, 10, QChar('0'))
        .arg(seconds % 60, 2, 10, QChar('0'))
        .arg(ms % 1000, 3, 10, QChar('0'));
}

QString row(const QString& heading, const QString& htmlValue)
{
    // Only the heading is escaped here. The value must already be HTML, so that a chain joined
    // with <br> keeps its breaks.
    return QStringLiteral("<tr><th align=\"left\" valign=\"top\">%1</th><td>%2</td></tr>\n")
        .arg(htmlEscape(heading), htmlValue);
}

// What the exception being handled says about itself: its type and, for std::exception, what().
QString describeCurrentException()
{
    const std::type_info* type = abi::__cxa_current_exception_type();
    const QString typeName = type ? demangle(type->name()) : QStringLiteral("неизвестное исключение");
    try {
        // Rethrowing the current exception is how its type is tested. This is only called while an
        // exception is being handled.
        throw;
    } catch (const std::exception& e) {
        return typeName + QStringLiteral(": ") + QString::fromUtf8(e.what());
    } catch (...) {
        return typeName;
    }
}

QStringList environmentDetails()
{
    return {QStringLiteral("Qt %1 в системе %2")
                .arg(QString::fromLatin1(qVersion()), QSysInfo::prettyProductName()),
            QStringLiteral("Платформа: %1").arg(QGuiApplication::platformName()),
            QStringLiteral("Рабочая папка: %1").arg(QDir::currentPath()),
            QStringLiteral("Аргументы: %1").arg(QCoreApplication::arguments().join(' '))};
}

void terminateHandler()
{
    ErrorReport report;
    // std::current_exception is empty when terminate was reached without an active exception.
    report.description = std::current_exception() ? describeCurrentException()
                                                  : QStringLiteral("Программа прервана (std::terminate)");
    report.chain = callStack(1);
    report.details = environmentDetails();
    stopOnError(report);
}

} // namespace

void setReportForm(ReportForm form)
{
    state().form = form;
}
ReportForm reportForm()
{
    return state().form;
}

void setExecutableFolder(const QString& folder)
{
    state().folder = folder;
}

QString folderOfExecutable(const QString& executablePath)
{
    // For example, "/usr/bin/app" gives "/usr/bin", "/app" gives the empty text and "app" gives
    // ".".
    const qsizetype slash = executablePath.lastIndexOf('/');
    if (slash < 0)
        return QStringLiteral(".");
    return executablePath.left(slash);
}

QString executableFolder()
{
    // A folder set by setExecutableFolder wins over the running program's.
    if (!state().folder.isEmpty())
        return state().folder;
    return folderOfExecutable(programPath());
}

QString htmlEscape(const QString& text)
{
    QString out = text.toHtmlEscaped(); // &, <, > and "
    out.replace('\'', QStringLiteral("&#39;"));
    return out;
}

QString errorRecordHtml(const ErrorReport& report, ReportForm form, const QDateTime& when,
                        qint64 millisecondsSinceStart)
{
    QStringList chain;
    // Each call is escaped on its own before the <br> joins, so the breaks survive as markup.
    for (const QString& call : report.chain)
        chain << htmlEscape(call);
    QString html =
        QStringLiteral("<div class=\"record\">\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n");
    html +=
        row(QStringLiteral("Дата"), htmlEscape(when.toString(qtDateFormat() + QStringLiteral(" hh:mm:ss"))));
    html += row(QStringLiteral("Программа"), htmlEscape(programPath()));
    html += row(QStringLiteral("Пользователь"), htmlEscape(userName()));
    html += row(QStringLiteral("Время с начала работы"), htmlEscape(durationText(millisecondsSinceStart)));
    html += row(QStringLiteral("Ошибка"), htmlEscape(report.description));
    html += row(QStringLiteral("Цепочка вызовов"), chain.join(QStringLiteral("<br>\n")));
    html += QStringLiteral("</table>\n");
    // Details appear only in the detailed form, and only when there are any.
    if (form == ReportForm::Detailed && !report.details.isEmpty()) {
        QStringList details;
        for (const QString& d : report.details)
            details << htmlEscape(d);
        html +=
            QStringLiteral("<pre class=\"details\">\n") + details.join('\n') + QStringLiteral("\n</pre>\n");
    }
    // Each record closes with a rule, so the appended records read as a list on one page.
    html += QStringLiteral("</div>\n<hr>\n");
    return html;
}

bool appendErrorLog(const ErrorReport& report, ReportForm form)
{
    // QFile::encodeName converts the path to the file system's 8-bit encoding.
    const std::string path =
        QFile::encodeName(executableFolder() + '/' + QString::fromLatin1(kErrorLogName)).toStdString();
    // Only a regular file: a link is not followed (it could point anywhere the user can write),
    // and a FIFO or device must not keep the handler waiting. Appended under the log's lock, so
    // that the record needs room only for itself, processes failing at once never drop each
    // other's records, and an empty log gets one head; a write that fails (a full disk) is cut
    // back to what the others left, and the old log stays whole.
    const auto elapsed = std::chrono::steady_clock::now() - kProgramStart;
    const std::string record =
        errorRecordHtml(report, form, QDateTime::currentDateTime(),
                        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count())
            .toUtf8()
            .toStdString();
    // The last argument is the page head used for an empty log; appendToFile reports success as 0.
    return os::appendToFile(
               path, record,
               "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>ErrorLog</title></head>\n"
               "<body>\n") == 0;
}

QString errorBoxText(const ErrorReport& report, ReportForm form)
{
    // In the short form, or with no chain, the box shows the description alone.
    if (form == ReportForm::Short || report.chain.isEmpty())
        return report.description;
    return report.description + QStringLiteral("\n\nЦепочка вызовов:\n") + report.chain.join('\n');
}

void stopOnError(const ErrorReport& report)
{
    // An error met while reporting one must not loop: the second one only ends the process.
    static bool reporting = false;
    // The flag is never reset, because the process ends below in every case.
    if (!reporting) {
        reporting = true;
        appendErrorLog(report, reportForm());
        // qobject_cast fails for a bare QCoreApplication or for none, so a process without widgets
        // only logs.
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            stopBox(errorBoxText(report, reportForm()), QString::fromLatin1(kErrorTitle), true);
    }
    // _exit skips atexit handlers and stream flushing, so all C output streams are flushed first.
    std::fflush(nullptr);
    // Code 0 by design: the program's exit code is 0 however it ends, after a reported error too.
    ::_exit(0);
}

void installTerminateHandler()
{
    std::set_terminate(terminateHandler);
}

QString describeReceiver(const QObject* receiver)
{
    QStringList path;
    // Walks up the parents, prepending each one so the outermost comes first, and stops after the
    // first window. For example, a button "ok" in an unnamed dialog gives "QDialog / QPushButton
    // \"ok\"".
    for (const QObject* o = receiver; o; o = o->parent()) {
        const QString name = o->objectName();
        path.prepend(QString::fromLatin1(o->metaObject()->className()) +
                     (name.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(name)));
        if (o->isWidgetType() && static_cast<const QWidget*>(o)->isWindow())
            break;
    }
    return path.join(QStringLiteral(" / "));
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    installTerminateHandler();
    installRussianTexts();
    watchInsertKey();
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        // Every event passes through here, so an exception from any event handler or slot called
        // during dispatch ends in the catch below.
        return QApplication::notify(receiver, event);
    } catch (...) {
        ErrorReport report;
        report.description = describeCurrentException();
        // valueToKey returns null for a type the enum does not name, such as a user event type;
        // its number is shown then.
        const char* type = QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type());
        report.chain << QStringLiteral("событие %1 для %2")
                            .arg(type ? QString::fromLatin1(type) : QString::number(int(event->type())),
                                 describeReceiver(receiver));
        // The event line stays first, ahead of the stack's frames.
        report.chain += callStack(1);
        report.details = environmentDetails();
        // stopOnError never returns, so the catch needs no return value.
        stopOnError(report);
    }
}

} // namespace curvix::kit
