#include "content/Content.h"

// Nothing is registered yet: the scenes and templates arrive with the level and farm content.
void registerContent() {}
