#pragma once

// Loads Qt's own Russian texts (context menus of edits, standard dialogs) into
// the application, whatever the locale: the interface is Russian throughout.
// Returns false when the translation is not installed.
bool InstallQtTranslation();
