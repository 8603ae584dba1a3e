#include "data/number_text.hpp"
