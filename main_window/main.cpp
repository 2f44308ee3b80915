#include "command_line/CommandLineRequest.h"
#include "command_line/CommandLineRun.h"
#include "main_window/About.h"
#include "main_window/QtTranslation.h"
#include "main_window/TForm1.h"
#include "gui/TApplication.h"
#include "platform/ProgramInfo.h"
#include "platform/QuitOnSignal.h"
#include "platform/RunningMark.h"

int main(int argc, char** argv)
{
    HoldRunningMark();
    InitProgramDir();
    // A command such as "--lower FOLDER" runs without a window.
    if (const std::vector<std::string> arguments = ProgramArguments(argc, argv); WantsCommandLine(arguments))
        return RunCommandLine(argc, argv, arguments);
    // Qt takes none of the arguments; one of them may name the folder to open.
    TApplication app(argc, argv);
    InstallQtTranslation();
    TForm1 form1(FolderArgument(argc, argv));
    TAboutBox aboutBox;
    QuitOnSignal quitOnSignal([&form1] { form1.close(); });
    form1.show();
    return app.exec();
}
