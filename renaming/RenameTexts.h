#pragma once
// The renaming commands' own texts. Names and paths arrive as bytes and are
// decoded for display only.
#include <QString>
#include <string>

// "Проблема с файлом : " + the old path between double quotes.
QString RenameProblemText(const std::string& folderPrefix, const std::string& name);
// The folder of a walk failed as a whole; cause is an errno value.
QString FolderProblemText(const std::string& folderPrefix, int cause);
// Said after the problem when a failed move left its file under a hidden
// name, so the user knows where it is.
QString ParkedText(const std::string& folderPrefix, const std::string& parkedName, const std::string& oldName);
QString RemoveExtQuestionText();
// The walk's conflict question (Yes goes on, Abort ends the walk). newName
// ends with ext; the two are decoded apart, since the typed extension is
// UTF-8 whatever the name's own bytes are.
QString ExistsAskText(const std::string& newName, const std::string& ext);
// The single file's conflict notice.
QString ExistsText(const std::string& newName, const std::string& ext);
// Folder and name decoded apart, so a name that is not UTF-8 does not garble the folder.
QString DisplayPath(const std::string& folderPrefix, const std::string& name);
