#pragma once

// Registers the program's pictures (":/icons/..."). The layer is a static library, so its
// resources must be pulled in explicitly; every window that shows a picture calls this first.
void initUiResources();
