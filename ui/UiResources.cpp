/*
 * Registers the icons resource on the first call only.
 */
#include "ui/UiResources.h"

#include <QtGlobal>

static void registerIcons() {
    Q_INIT_RESOURCE(icons);
}

void initUiResources() {
    static const bool done = (registerIcons(), true);
    (void)done;
}
