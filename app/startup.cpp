#include "app/startup.h"

#include "app/wingra.h"
#include "formula/blanks.h"
#include "lib/inrec.h"
#include "platform/kit/kit.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // O_EXCL makes "create only when missing" one step: an existing file, and any symbolic
    // link of that name, even a dangling one, is left alone instead of being written through.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const char* data = kSampleFormulas;
    std::size_t left = std::strlen(data);
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    ::close(fd);
}

void createOutputFolderWhenMissing(const std::string& folder)
{
    // mkdir fails harmlessly when the folder (or anything of that name) exists already.
    ::mkdir(folder.c_str(), 0755);
}

void handOverWindowColours(const AppState& state)
{
    setDialogColours({toQColor(state.ACLR[kFaceColour]), toQColor(state.ACLR[kBackgroundColour]),
                      toQColor(state.ACLR[kFrameColour])});
}

void prepareUserFiles(const AppState& state)
{
    writeSampleFormulasWhenMissing(state.FILEUSERF);
    createOutputFolderWhenMissing(state.PATHGRAPH);
}

int runProgram(const std::optional<std::string>& argument, bool anotherInstanceRunning)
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
    return runProgram(argument, kit::anotherInstanceRunning());
}

} // namespace curvix
