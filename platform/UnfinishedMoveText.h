#pragma once
#include "platform/FileServices.h"

#include <QString>

#include <vector>

// "Не закончено переименование «old» в «new» в папке «…» (том …): файл может
// ждать под скрытым именем «.korvalo~…». Откройте папку, в которой он теперь, —
// переименование закончится.", one paragraph a move, for moves that a
// recovery found unfinished; empty for none.
QString UnfinishedMoveText(const std::vector<UnfinishedMove>& moves);

// "Переименование «old» в «new» в папке «…» (том …) закончено под именем
// «…»: оба имени заняли другие файлы.", one paragraph a move, for moves that
// a recovery finished under a name beside their own; empty for none.
QString LandedAsideText(const std::vector<MoveLandedAside>& moves);
