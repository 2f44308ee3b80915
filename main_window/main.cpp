#include "About.h"
#include "ProgramInfo.h"
#include "QtTranslation.h"
#include "QuitOnSignal.h"
#include "RunningMark.h"
#include "TApplication.h"
#include "TForm1.h"

int main(int argc, char** argv)
{
    HoldRunningMark();
    InitProgramDir();
    // The application object takes Qt's own options out of argv; what is
    // left may name the folder to open.
    TApplication app(argc, argv);
    InstallQtTranslation();
    TForm1 form1(FolderArgument(argc, argv));
    TAboutBox aboutBox;
    QuitOnSignal quitOnSignal([&form1] { form1.close(); });
    form1.show();
    return app.exec();
}
