#include "files/user_info.h"
