// The fixture's page catcher needs its meta-object built once.

#include "AccountFixture.h"
