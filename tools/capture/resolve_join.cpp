/*
 * Settles the options of --join: refuses those that do not belong, takes the positional arguments
 * as chunk files in the order given, and picks the soundtrack.
 */
#include "option_resolvers.h"

bool resolve_join(ParseState& s, std::string& error) {
  // option_find must know each name in s.given, as its result is dereferenced directly.
  for (const std::string& name : s.given) {
    if (option_find(name)->with_join == WithJoin::refused) {
      error = name +
              " does not belong to --join: the chunks carry their size, rate, range and knobs "
              "(--join takes " +
              option_join_accepted_list() + ")";
      return false;
    }
  }
  if (s.positional.empty()) {
    error = "--join needs the chunk files after the options";
    return false;
  }
  s.o.join_chunks = s.positional;
  if (!resolve_sound_choice(s, error)) return false;
  resolve_soundtrack(s);
  return true;
}
