// Compiled with a model library's settings: a Qt include there must stop the build.
#include <QString>

int modelProbe() { return static_cast<int>(QString("probe").size()); }
