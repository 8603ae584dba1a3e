#include "data/pair_extraction.hpp"
