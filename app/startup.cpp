#include "app/startup.h"

#include "app/wingra.h"
#include "formula/blanks.h"
#include "lib/inrec.h"
#include "platform/kit/kit.h"
#include "platform/os/files.h"
#include "platform/os/singleinstance.h"

#include <cerrno>

namespace curvix
{

bool argumentSwitchesDetailedReports(std::string_view argument)
{
    const auto first = argument.find_first_not_of(kBlankCharacters);
    if (first == std::string_view::npos)
        return false;
    // Trailing blanks cannot change the first character, so only the leading ones matter.
    return argument[first] == 'd' || argument[first] == 'D';
}

void writeSampleFormulasWhenMissing(const std::string& file)
{
    (void)os::createFileWhenMissing(file, kSampleFormulas);
}

int createOutputFolderWhenMissing(const std::string& folder)
{
    const int error = os::makeFolder(folder);
    // A folder that cannot be made is told by the export when it fails to write there; an existing
    // name is checked for what it is, as it may be another user's link planted beside the program.
    return error == EEXIST ? os::checkFolder(folder) : 0;
}

void handOverWindowColours(const AppState& state)
{
    setDialogColours({toQColor(state.ACLR[kFaceColour]), toQColor(state.ACLR[kBackgroundColour]),
                      toQColor(state.ACLR[kFrameColour])});
}

void prepareUserFiles(const AppState& state)
{
    writeSampleFormulasWhenMissing(state.FILEUSERF);
    if (const int error = createOutputFolderWhenMissing(state.PATHGRAPH))
        MSGMY(state.CNAMEAPP, "Не удалось создать папку " + state.PATHGRAPH + ": " + os::errorText(error), {},
              2);
}

void tellInstanceProbeProblem(const std::string& problem)
{
    // The program runs without the probe, but the user learns that a second start would not be
    // refused, and why.
    kit::infoBox(QString::fromUtf8("Не удалось проверить, не запущена ли программа уже: ") +
                     QString::fromStdString(problem),
                 QString::fromUtf8("Внимание"));
}

int runProgram(const std::optional<std::string>& argument, bool anotherInstanceRunning,
               const std::string& probeProblem)
{
    // The desktop's four-digit-year switch widens "dd.mm.yy" to this form.
    kit::setDateFormat("dd.mm.yyyy");
    kit::setToolTipMaxWidth(500);
    kit::setEnterMovesFocus(true);

    if (anotherInstanceRunning) {
        kit::stopBox(QString::fromUtf8("Программа уже запущена"), QString::fromUtf8(kit::kStopTitle),
                     /*systemModal=*/true);
        return 0;
    }
    if (!probeProblem.empty())
        tellInstanceProbeProblem(probeProblem);

    kit::setDefaultIcon("MAIN");
    AppState state = AppState::forFolder(kit::executableFolder().toStdString());
    handOverWindowColours(state);
    kit::setReportForm(kit::ReportForm::Short);
    if (argument && argumentSwitchesDetailedReports(*argument)) {
        kit::setReportForm(kit::ReportForm::Detailed);
        kit::infoBox(QString::fromUtf8("Ведется запись журнала ошибок \"ErrorLog.htm\""),
                     QString::fromUtf8("Внимание"));
    }
    prepareUserFiles(state);
    if (!kit::insertToggle())
        kit::setInsertToggle(true);

    const WinGraControls controls = buildWinGra(state);
    controls.StatusBar->setCursor(Qt::PointingHandCursor);
    controls.window->center();
    controls.window->activate();
    // Closing the main window ends the program; nothing is saved.
    return 0;
}

int MAIN(const std::optional<std::string>& argument)
{
    const os::InstanceProbe& probe = os::instanceProbe();
    return runProgram(argument, probe.anotherRunning, probe.problem);
}

} // namespace curvix
