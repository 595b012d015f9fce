/*
 * Turns the argument list into a SolveOptions record, or into an error message and no record.
 * parse walks the arguments once and checks each value as it is read; readNumber handles the
 * numbers and readVariant the classic-only choices, which wait in a Variant because --rules may
 * come after them. Checks that involve several options run after the loop: classic choices against
 * the rules, a single source of deals, and the level.
 */
#include "tools/solve/SolveOptions.h"

#include <charconv>

namespace {

// from_chars accepts no leading space, no plus sign and, for an unsigned type, no minus sign, and
// it stops at the first character that is not a digit. Asking that it stop exactly at the end
// refuses "12x"; a number too large for 64 bits comes back as a problem instead of wrapping.
bool readNumber(const std::string& text, uint64_t& value) {
  const char* end = text.data() + text.size();
  const auto [at, problem] = std::from_chars(text.data(), end, value);
  return problem == std::errc() && at == end && !text.empty();
}

// The classic game's variant options, gathered before --rules is known.
struct Variant {
  // Starts from the classic defaults, so an option that is not given keeps its classic value when
  // parse copies all three fields.
  pmdSolverRules rules = pmdSolverRules::classic();
  // Set even when the choice equals the default, so --goal pyramid without --rules classic is
  // still refused.
  bool given = false;
};

bool readVariant(const std::string& option, const std::string& choice, Variant& variant, std::string& error) {
  variant.given = true;
  if (option == "--goal") {
    if (choice == "pyramid" || choice == "all") {
      variant.rules.goal = choice == "all" ? pmdSolverRules::Goal::AllCards : pmdSolverRules::Goal::Pyramid;
      return true;
    }
    error = "--goal must be pyramid or all";
    return false;
  }
  if (option == "--overlap") {
    if (choice == "yes" || choice == "no") {
      variant.rules.overlap = choice == "yes";
      return true;
    }
    error = "--overlap must be yes or no";
    return false;
  }
  // What is left is --passes, because parse calls this for the three variant options alone. The
  // range is checked on the 64-bit value, before the cast to int.
  uint64_t passes = 0;
  if (choice == "unlimited") {
    variant.rules.passes = pmdSolverRules::kUnlimitedPasses;
    return true;
  }
  if (readNumber(choice, passes) && passes >= 1 && passes <= pmdSolverRules::kMaxPasses) {
    variant.rules.passes = static_cast<int>(passes);
    return true;
  }
  error = "--passes must be a number from 1 to " + std::to_string(pmdSolverRules::kMaxPasses) + ", or unlimited";
  return false;
}

}  // namespace

const char* SolveOptions::usage() {
  return "usage:\n"
         "  pyramid-solve FILE [--level L]            solve a saved game (game_Ketrolav2.dat)\n"
         "  pyramid-solve --seed N --level L          deal as the game does with seed N, then solve\n"
         "  pyramid-solve --stats COUNT --level L     solve the deals of seeds 1..COUNT on every core\n"
         "options:\n"
         "  --rules game|classic   this game's rules (default) or the classic game's\n"
         "  --goal pyramid|all     classic: clear the pyramid (default) or all 52 cards\n"
         "  --passes N|unlimited   classic: passes through the stock (default 1)\n"
         "  --overlap yes|no       classic: a card may pair with the one card covering it (default yes)\n"
         "  --first-seed N         --stats starts at seed N (default 1)\n"
         "  --memory MB            memory bound of one search (default 200)\n"
         "  --threads T            --stats uses T threads (default: every core)\n"
         "  --quiet                print the verdict without the moves\n"
         "The classic rules need no --level. The game's own log lines are not shown.\n";
}

std::optional<SolveOptions> SolveOptions::parse(const std::vector<std::string>& args, std::string& error) {
  SolveOptions options;
  Variant variant;
  bool seedGiven = false;
  bool firstSeedGiven = false;
  for (size_t k = 0; k < args.size(); ++k) {
    const std::string& arg = args[k];
    // Reads the argument after the current one and steps k past it, so the loop does not take the
    // number for a file name. On failure k stays put and the message names the option.
    const auto value = [&](uint64_t& out) {
      if (k + 1 >= args.size() || !readNumber(args[k + 1], out)) {
        error = arg + " needs a whole number";
        return false;
      }
      ++k;
      return true;
    };
    uint64_t number = 0;
    if (arg == "--help" || arg == "-h") {
      // Returns at once: arguments after --help are not checked, while a mistake before it is
      // still reported.
      options.command = Command::Help;
      return options;
    } else if (arg == "--seed") {
      if (!value(options.seed)) return std::nullopt;
      seedGiven = true;
    } else if (arg == "--stats") {
      if (!value(options.count)) return std::nullopt;
      if (options.count == 0) {
        error = "--stats needs at least one deal";
        return std::nullopt;
      }
      options.command = Command::Stats;
    } else if (arg == "--first-seed") {
      // Shares the seed field with --seed; the two flags tell them apart after the loop.
      if (!value(options.seed)) return std::nullopt;
      firstSeedGiven = true;
    } else if (arg == "--level") {
      if (!value(number)) return std::nullopt;
      if (number < 1 || number > 3) {
        error = "--level must be 1, 2 or 3";
        return std::nullopt;
      }
      options.level = static_cast<int>(number);
    } else if (arg == "--rules") {
      if (k + 1 >= args.size() || (args[k + 1] != "game" && args[k + 1] != "classic")) {
        error = "--rules must be game or classic";
        return std::nullopt;
      }
      // Replaces the rules as a whole, so the last --rules wins. Variant choices are not lost,
      // since they are merged in after the loop.
      options.rules = args[++k] == "classic" ? pmdSolverRules::classic() : pmdSolverRules::game();
    } else if (arg == "--goal" || arg == "--passes" || arg == "--overlap") {
      if (k + 1 >= args.size()) {
        error = arg + " needs a value";
        return std::nullopt;
      }
      const std::string& choice = args[++k];
      if (!readVariant(arg, choice, variant, error)) return std::nullopt;
    } else if (arg == "--memory") {
      if (!value(number)) return std::nullopt;
      if (number < 1 || number > (uint64_t{1} << 20)) {
        error = "--memory must be between 1 and 1048576 MB";
        return std::nullopt;
      }
      // Megabytes become bytes by a shift of 20: --memory 200 gives 209715200, and the largest
      // value let through gives 2^40.
      options.memoryLimit = static_cast<size_t>(number) << 20;
    } else if (arg == "--threads") {
      if (!value(number)) return std::nullopt;
      if (number < 1 || number > 1024) {
        error = "--threads must be between 1 and 1024";
        return std::nullopt;
      }
      options.threads = static_cast<unsigned>(number);
    } else if (arg == "--quiet") {
      options.quiet = true;
    } else if (!arg.empty() && arg[0] == '-') {
      // A lone "-" ends here too; a file whose name starts with a dash has to be given with a
      // path, such as ./-name.
      error = "unknown option " + arg;
      return std::nullopt;
    } else if (options.file.empty()) {
      options.file = arg;
    } else {
      error = "more than one file given";
      return std::nullopt;
    }
  }

  if (variant.given) {
    if (!options.rules.isClassic()) {
      error = "--goal, --passes and --overlap change the classic game's rules: give --rules classic";
      return std::nullopt;
    }
    options.rules.goal = variant.rules.goal;
    options.rules.passes = variant.rules.passes;
    options.rules.overlap = variant.rules.overlap;
  }
  // Each source of deals adds 1: a FILE with --seed 5 makes 2 and is refused, while --quiet alone
  // makes 0 and leaves the command at Help.
  const int modes = (options.command == Command::Stats) + seedGiven + !options.file.empty();
  if (modes == 0) return options;  // help
  if (modes > 1) {
    error = "give one of FILE, --seed N and --stats COUNT";
    return std::nullopt;
  }
  if (firstSeedGiven && options.command != Command::Stats) {
    error = "--first-seed goes with --stats";
    return std::nullopt;
  }
  // With exactly one source, a run that has neither --stats nor --seed must have a file.
  if (options.command != Command::Stats) options.command = seedGiven ? Command::Seed : Command::File;
  if (options.command == Command::Stats && !firstSeedGiven) options.seed = 1;
  // A saved game may go without a level, but the Seed and Stats commands dereference it unchecked,
  // so it must be filled in or refused here.
  if (options.command != Command::File && !options.level) {
    // The classic game has no levels; the deal is the same at every level.
    if (!options.rules.isClassic()) {
      error = "--level L is needed with --seed and --stats";
      return std::nullopt;
    }
    options.level = 1;
  }
  return options;
}
