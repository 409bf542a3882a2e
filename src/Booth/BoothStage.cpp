/*
 * Looks names up in Qt's meta-enum; unknown values give a null string.
 */
#include "Booth/BoothStage.h"

#include <QMetaEnum>

namespace BoothStageType {

QString name(BoothStage stage) {
    return QString::fromLatin1(QMetaEnum::fromType<BoothStage>().valueToKey(int(stage)));
}

}  // namespace BoothStageType
