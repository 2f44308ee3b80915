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
    TApplication app(argc, argv);
    InstallQtTranslation();
    TForm1 form1;
    TAboutBox aboutBox;
    QuitOnSignal quitOnSignal(&form1);
    form1.show();
    return app.exec();
}
