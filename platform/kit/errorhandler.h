#pragma once
// The application-wide error handler: an error that no part of the program handles, thrown from an
// event action or reaching std::terminate, is appended to "ErrorLog.htm" beside the executable,
// shown in a stop box "Program Error", and ends the process with exit code 0.

#include <QApplication>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace curvix::kit
{

enum class ReportForm {
    Short,    ///< the stop box shows the description alone
    Detailed, ///< the record holds the detailed sections; the stop box shows the chain of calls too
};

/// \brief The form of the error reports from now on (short until changed).
void setReportForm(ReportForm form);
ReportForm reportForm();

/// \brief The folder of an executable's full path, without a final separator: the empty text
/// for an executable in the root folder, so that a file beside it is always the folder, "/" and
/// its name; "." for a bare file name.
QString folderOfExecutable(const QString& executablePath);

/// \brief The folder of the executable (folderOfExecutable's rule), where "ErrorLog.htm" and the
/// program's own files go; the running program's folder unless set (tests point it at a
/// temporary folder).
void setExecutableFolder(const QString& folder);
QString executableFolder();

/// \brief File name of the error log.
inline constexpr const char* kErrorLogName = "ErrorLog.htm";
/// \brief Title of the error handler's stop box.
inline constexpr const char* kErrorTitle = "Program Error";

struct ErrorReport {
    QString description; ///< what went wrong
    QStringList chain;   ///< the chain of calls that led to it, outermost last
    QStringList details; ///< the detailed sections (event, receiver, environment)
};

/// \brief Text with &, <, >, " and ' replaced by their HTML entities.
QString htmlEscape(const QString& text);

/// \brief One record of the log as HTML: date (kit date format) and time, program path, user, time
/// since start, description and chain of calls; the detailed form adds the detailed sections.
/// Every text is HTML-escaped.
QString errorRecordHtml(const ErrorReport& report, ReportForm form, const QDateTime& when,
                        qint64 millisecondsSinceStart);

/// \brief Appends the record to ErrorLog.htm in executableFolder(), creating the file with its
/// page head when missing. Only a regular file is written: a link of that name is not followed and
/// a FIFO or device is not waited on. False, with nothing written, when the file cannot be written
/// or another process holds it locked for longer than os::appendToFile waits.
bool appendErrorLog(const ErrorReport& report, ReportForm form);

/// \brief The text of the stop box for the report in the given form.
QString errorBoxText(const ErrorReport& report, ReportForm form);

/// \brief Logs the report, shows the stop box "Program Error" and ends the process with code 0.
[[noreturn]] void stopOnError(const ErrorReport& report);

/// \brief Installs the std::terminate handler that reports through stopOnError.
void installTerminateHandler();

/// The program's QApplication: every event is dispatched inside a catch that hands an escaping
/// exception to stopOnError, the terminate handler is installed, and Qt's own texts are Russian
/// (installRussianTexts).
class Application : public QApplication
{
    Q_OBJECT
  public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

/// \brief Describes an event's receiver for the chain of calls: class, object names up to its window.
QString describeReceiver(const QObject* receiver);

} // namespace curvix::kit
