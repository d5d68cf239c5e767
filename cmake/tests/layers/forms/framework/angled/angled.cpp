// Framework code naming a game header in angle brackets; a library header is not ours.
#include <vector>
#  include <framework/quoted/quoted.h>
#include <game/high/high.h>
