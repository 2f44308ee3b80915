#pragma once
// The main window's controls, found by their object names as any tool that
// drives the window finds them.
#include "main_window/panel/TDirectoryListBox.h"
#include "main_window/panel/TDriveComboBox.h"
#include "main_window/panel/TFileListBox.h"
#include "main_window/panel/TFilterComboBox.h"
#include "main_window/TRadioGroup.h"

#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

// The one control of type T named name; a window without it ends the test program.
template <typename T>
T* FormControl(const QWidget& form, const char* name)
{
    // The search covers children at any depth and also accepts subclasses of T. A control of
    // another type is not found, so a wrong type in the list below ends the program just as a
    // wrong name does.
    const auto found = form.findChildren<T*>(QLatin1String(name));
    if (found.size() != 1)
        qFatal("%s: %d controls named %s", qPrintable(form.objectName()), int(found.size()), name);
    return found.first();
}

// Function name and searched string come from the same token: (QAction, N1) gives QAction*
// N1(form), which looks for "N1".
#define KORVALO_FORM_CONTROL(Type, Name) \
    inline Type* Name(const QWidget& form) { return FormControl<Type>(form, #Name); }

KORVALO_FORM_CONTROL(QLabel, Panel1)
// The status line's whole text: as the window shows it, or its tooltip where
// the line is said shorter to fit (tst_statusline tests the fitting).
inline QString StatusText(const QWidget& form)
{
    const QLabel* line = Panel1(form);
    return line->toolTip().isEmpty() ? line->text() : line->toolTip();
}
KORVALO_FORM_CONTROL(QTabWidget, TN1)
KORVALO_FORM_CONTROL(QMenu, PopupMenu1)
KORVALO_FORM_CONTROL(QAction, N1)
KORVALO_FORM_CONTROL(QAction, N2)

// Page "Общее"
KORVALO_FORM_CONTROL(QFrame, Panel3)
KORVALO_FORM_CONTROL(TRadioGroup, RadioGroup1)
KORVALO_FORM_CONTROL(QFrame, Panel2)
KORVALO_FORM_CONTROL(QFrame, Panel4)
KORVALO_FORM_CONTROL(QFrame, Panel5)
KORVALO_FORM_CONTROL(TDriveComboBox, DriveComboBox1)
KORVALO_FORM_CONTROL(TFilterComboBox, FilterComboBox1)
KORVALO_FORM_CONTROL(TDirectoryListBox, DirectoryListBox1)
KORVALO_FORM_CONTROL(QGroupBox, GroupBox1)
KORVALO_FORM_CONTROL(TFileListBox, FileListBox1)
KORVALO_FORM_CONTROL(QPushButton, BitBtn1)
KORVALO_FORM_CONTROL(QToolButton, SpeedButton1)

// Page "Расширения"
KORVALO_FORM_CONTROL(QFrame, Panel6)
KORVALO_FORM_CONTROL(QGroupBox, GroupBox3)
KORVALO_FORM_CONTROL(QLabel, Label2)
KORVALO_FORM_CONTROL(QLineEdit, EditFExt)
KORVALO_FORM_CONTROL(QLabel, Label1)
KORVALO_FORM_CONTROL(QLineEdit, EditExt)
KORVALO_FORM_CONTROL(QFrame, Panel7)
KORVALO_FORM_CONTROL(QFrame, Panel8)
KORVALO_FORM_CONTROL(QFrame, Panel9)
KORVALO_FORM_CONTROL(TDriveComboBox, DriveComboBox2)
KORVALO_FORM_CONTROL(TFilterComboBox, FilterComboBox2)
KORVALO_FORM_CONTROL(TDirectoryListBox, DirectoryListBox2)
KORVALO_FORM_CONTROL(QGroupBox, GroupBox2)
KORVALO_FORM_CONTROL(TFileListBox, FileListBox2)
KORVALO_FORM_CONTROL(QPushButton, BitBtn2)
KORVALO_FORM_CONTROL(QToolButton, SpeedButton2)

#undef KORVALO_FORM_CONTROL
