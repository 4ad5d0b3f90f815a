// The store's undo and redo history, under the name its many callers include.
#pragma once

#include "model/store_undo.h"
