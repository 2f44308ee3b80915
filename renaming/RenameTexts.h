#pragma once
// The renaming commands' own texts. Names and paths arrive as bytes and are
// decoded for display only.
#include <QString>
#include <string>

// "Проблема с файлом : " + the old path between double quotes.
QString RenameProblemText(const std::string& folderPrefix, const std::string& name);
QString RemoveExtQuestionText();
// The walk's conflict question (Yes goes on, Abort ends the walk).
QString ExistsAskText(const std::string& newName);
// The single file's conflict notice.
QString ExistsText(const std::string& newName);
// Folder and name decoded apart, so a name that is not UTF-8 does not garble the folder.
QString DisplayPath(const std::string& folderPrefix, const std::string& name);
