/*
 * Builds a dialog of fixed pixel size with hand-placed children, meant to be shown repeatedly. The
 * constructor makes the controls, which Qt deletes with their parents, and publishes the dialog
 * through the global AboutBox; the destructor takes it back. Showing places the window once, and
 * OK or the title bar's button closes it, since a bare Escape is swallowed.
 */
#include "About.h"

#include "main_window/panel/ResourcePicture.h"
#include "platform/LicenceNote.h"

// Made from main_window/ReleaseInfo.h.in in the build folder.
#include "ReleaseInfo.h"

#include <QFontDatabase>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

TAboutBox* AboutBox = nullptr;

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    // Registers the compiled-in pictures before :/korvalo.svg is loaded below; resources linked
    // from a static library are otherwise not sure to be there.
    Q_INIT_RESOURCE(korvalo);
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    setFont(font);
    setFixedSize(298, 213);

    // Framed area: raised inside, lowered outside
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Panel1->setLineWidth(1);
    Panel1->setGeometry(8, 8, 281, 161);

    // Picture stretched to its frame
    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setGeometry(8, 8, 65, 57);
    // The picture, asked for at 64 by 64, is fitted to 65 by 57 without keeping its proportions.
    ProgramIcon->setScaledContents(true);
    ProgramIcon->setPixmap(ResourcePicture(QStringLiteral(":/korvalo.svg")).pixmap(QSize(64, 64)));

    // Name and version
    ProductName = new QLabel(QStringLiteral("Korvalo"), Panel1);
    ProductName->setObjectName(QStringLiteral("ProductName"));
    // Only moved, not sized: such a label takes its size from its text when shown.
    ProductName->move(88, 16);
    Version = new QLabel(QStringLiteral("Версия  %1  от  %2")
                             .arg(QLatin1String(KorvaloVersion), QLatin1String(KorvaloReleaseDay)),
                         Panel1);
    Version->setObjectName(QStringLiteral("Version"));
    Version->move(88, 40);

    // Maker and contact
    Copyright = new QLabel(QStringLiteral("© 1999 Разработчики Korvalo"), Panel1);
    Copyright->setObjectName(QStringLiteral("Copyright"));
    Copyright->move(8, 72);
    Contact = new QLabel(QStringLiteral("Связь: korvalo@example.org"), Panel1);
    Contact->setObjectName(QStringLiteral("Contact"));
    Contact->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Contact->move(8, 88);

    // Where the licences are
    Licences = new QLabel(QString::fromStdString(LicenceNote()), Panel1);
    Licences->setObjectName(QStringLiteral("Licences"));
    Licences->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Licences->move(8, 104);

    // What the program does
    Comments = new QLabel(QStringLiteral("Программа преобразовывает имена файлов заданного каталога "
                                         "согласно выбранному Пользователем условию."),
                          Panel1);
    Comments->setObjectName(QStringLiteral("Comments"));
    Comments->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Comments->setWordWrap(true);
    Comments->setGeometry(8, 120, 265, 39);

    // The only button; Enter presses it
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(111, 180, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    // The first box made takes the pointer; a second leaves it alone, and so does the second's
    // destructor.
    if (!AboutBox)
        AboutBox = this;
}

TAboutBox::~TAboutBox()
{
    if (AboutBox == this)
        AboutBox = nullptr;
}

void TAboutBox::showEvent(QShowEvent* event)
{
    // The move comes before the base handler, which would otherwise choose a place for a dialog
    // not yet moved. With a free area of 1920 by 1040 at the origin, its centre (959, 519) less
    // the box's (148, 106) gives (811, 413).
    if (!m_placed) {
        m_placed = true;
        if (const QScreen* s = screen())
            move(s->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}

// There is no cancel button, so Escape does nothing.
void TAboutBox::keyPressEvent(QKeyEvent* event)
{
    // QDialog's own handler would reject the dialog on Escape. Other keys go on to it, so Enter
    // still reaches the default button.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
