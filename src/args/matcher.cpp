/*
 * Reads an argument vector against a command definition and returns either the matched values and
 * flags or a screen with an exit code: 0 for help and version, 2 for usage errors. match_arguments
 * takes the usage name from args[0] and starts a CommandReader at word 1. A word naming a
 * subcommand hands the remaining words to a new reader, whose outcome is returned as is. Each
 * reader tracks an option awaiting its value, the arguments read so far (for reduced usage lines)
 * and the positionals filled.
 */
#include "args/matcher.hpp"

#include <limits>
#include <optional>

#include "args/help.hpp"
#include "args/suggestions.hpp"
#include "args/usage.hpp"
#include "args/usage_error.hpp"
#include "common/directory.hpp"
#include "common/utf8.hpp"

namespace scrivlet::args {
namespace {

using Outcome = std::variant<ArgMatches, Screen>;
// A step either ends the reading with a screen or lets it go on.
using Step = std::optional<Screen>;

Screen usage_error(UsageError error) { return Screen{render_usage_error(error), 2}; }

std::vector<std::string> long_names(const CommandDef& command) {
  std::vector<std::string> names;
  for (const ArgDef& arg : command.args) {
    if (!is_positional(arg) && !arg.long_name.empty()) names.push_back(arg.long_name);
  }
  return names;
}

// Reads the words of one command, from `start` on; a subcommand's words go to a reader of
// its own.
class CommandReader {
 public:
  CommandReader(const CommandDef& command, std::string usage_name, const std::vector<std::string>& words,
                std::size_t start)
      : command_(command), usage_name_(std::move(usage_name)), words_(words), next_(start) {
    // The result names the command whose reader finished, which is the deepest subcommand reached.
    matches_.command = command.name;
  }

  Outcome read() {
    for (; next_ < words_.size(); ++next_) {
      const std::string& word = words_[next_];
      if (!trailing_) {
        if (pending_ == nullptr) {
          // Subcommand names are checked only when no option awaits a value, so in "-o build" the
          // word build is the value of -o.
          if (const CommandDef* sub = find_subcommand(command_, word)) {
            if (sub->is_help_command) return help_subcommand(next_ + 1);
            return CommandReader(*sub, usage_name_ + " " + sub->name, words_, next_ + 1).read();
          }
        }
        // "--" with an option still waiting is a missing-value error, not the option's value.
        if (word == "--") {
          if (pending_ != nullptr) return missing_value();
          trailing_ = true;
          continue;
        }
        if (word.starts_with("--")) {
          if (Step step = read_long(word)) return *step;
          continue;
        }
        // A lone "-" is not an option; it falls through to become a value or a positional.
        if (word.size() > 1 && word[0] == '-') {
          if (Step step = read_short(word)) return *step;
          continue;
        }
        // A word starting with "-" never reaches here: read_long and read_short see the waiting
        // option first and report its value as missing.
        if (pending_ != nullptr) {
          const ArgDef& arg = *pending_;
          pending_ = nullptr;
          if (Step step = take_value(arg, word)) return *step;
          continue;
        }
      }
      // After "--", every word is a positional, even one that starts with "-".
      if (Step step = read_positional(word)) return *step;
    }
    if (pending_ != nullptr) return missing_value();
    // Every other top-level word names a subcommand, exits or is an error, so only an empty
    // list (or a lone "--") gets here.
    if (command_.subcommand_required) return Screen{render_help(command_, usage_name_, false), 2};
    if (Step step = check_required()) return *step;
    return matches_;
  }

 private:
  StyledText full() const { return full_usage(command_, usage_name_); }

  StyledText reduced(std::vector<const ArgDef*> extra = {}) const {
    std::vector<const ArgDef*> used = read_;
    used.insert(used.end(), extra.begin(), extra.end());
    return reduced_usage(command_, usage_name_, used);
  }

  void mark_read(const ArgDef& arg) {
    for (const ArgDef* seen : read_) {
      if (seen == &arg) return;
    }
    read_.push_back(&arg);
  }

  Screen missing_value() const { return usage_error({missing_value_message(usage_form(*pending_)), {}, std::nullopt}); }

  // "--name" or "--name=value".
  Step read_long(const std::string& word) {
    if (pending_ != nullptr) return missing_value();
    // Only the first "=" splits, so "--out=a=b" gives the name "out" and the value "a=b"; "--out="
    // stores an empty value.
    const std::string_view body = std::string_view(word).substr(2);
    const std::size_t eq = body.find('=');
    const std::string_view name = body.substr(0, eq);
    const ArgDef* arg = find_long(command_, name);
    if (arg == nullptr) return unknown_long(to_utf8_lossy(name));
    if (takes_value(*arg)) {
      if (eq != std::string_view::npos) return take_value(*arg, std::string(body.substr(eq + 1)));
      pending_ = arg;
      return std::nullopt;
    }
    // The flag is not read yet: its usage line shows only what came before it.
    if (eq != std::string_view::npos) {
      return usage_error(
          {unexpected_value_message(to_utf8_lossy(body.substr(eq + 1)), usage_form(*arg)), {}, reduced()});
    }
    // A flag given by its long name gets the long help; -h gets the short one.
    return react(*arg, /*long_form=*/true);
  }

  // A cluster of short names: "-o value", "-ovalue", "-o=value", "-h".
  Step read_short(const std::string& word) {
    if (pending_ != nullptr) return missing_value();
    std::size_t pos = 1;
    while (pos < word.size()) {
      // A multi-byte letter is reported whole rather than as its first byte. A length of 0 shows
      // the rest of the word through to_utf8_lossy.
      const std::size_t length = utf8_sequence_length(word, pos);
      const ArgDef* arg = length == 1 ? find_short(command_, word[pos]) : nullptr;
      if (arg == nullptr) {
        const std::string letter = length == 0 ? to_utf8_lossy(word.substr(pos)) : word.substr(pos, length);
        return unknown_short("-" + letter);
      }
      pos += 1;
      // A value-taking letter takes the rest of the cluster: "-vofile" sets v, then gives "file"
      // to o, and "-o=file" drops the "=".
      if (takes_value(*arg)) {
        std::string_view rest = std::string_view(word).substr(pos);
        if (rest.starts_with("=")) return take_value(*arg, std::string(rest.substr(1)));
        if (!rest.empty()) return take_value(*arg, std::string(rest));
        pending_ = arg;
        return std::nullopt;
      }
      if (Step step = react(*arg, /*long_form=*/false)) return step;
    }
    return std::nullopt;
  }

  // A flag, help or version, acted on as soon as it is read.
  Step react(const ArgDef& arg, bool long_form) {
    switch (arg.kind) {
      case ArgKind::Help: return Screen{render_help(command_, usage_name_, long_form), 0};
      case ArgKind::Version: return Screen{StyledText(version_line(command_)), 0};
      default: break;
    }
    // insert reports false for an id already present, so a repeated flag is a usage error.
    if (!matches_.flags.insert(arg.id).second) {
      return usage_error({repeated_argument_message(usage_form(arg)), {}, full()});
    }
    mark_read(arg);
    return std::nullopt;
  }

  Step take_value(const ArgDef& arg, const std::string& value) {
    // A second value for the same id is an error, checked before the value's UTF-8 validity.
    if (matches_.values.count(arg.id) != 0) {
      return usage_error({repeated_argument_message(usage_form(arg)), {}, full()});
    }
    if (!is_valid_utf8(value)) return usage_error({invalid_utf8_message(), {}, full()});
    matches_.values[arg.id] = value;
    mark_read(arg);
    return std::nullopt;
  }

  Step read_positional(const std::string& word) {
    // In a command with subcommands, any positional word is an error. After "--" a subcommand name
    // gets a tip to drop the "--"; otherwise similar subcommand names are suggested.
    if (!command_.subcommands.empty()) {
      const std::string shown = to_utf8_lossy(word);
      if (trailing_ && find_subcommand(command_, word) != nullptr) {
        return usage_error({unexpected_argument_message(shown), {remove_double_dash_tip(shown)}, full()});
      }
      std::vector<std::string> names;
      for (const CommandDef& sub : command_.subcommands) names.push_back(sub.name);
      std::vector<StyledText> tips;
      if (const auto similar = similar_names(shown, names); !similar.empty()) {
        tips.push_back(similar_subcommands_tip(similar));
      }
      return usage_error({unrecognized_subcommand_message(shown), tips, full()});
    }
    const std::vector<const ArgDef*> slots = positionals(command_);
    // Each positional slot takes one word, in definition order; a word past the last slot is
    // unexpected.
    if (positional_count_ >= slots.size()) {
      return usage_error({unexpected_argument_message(to_utf8_lossy(word)), {}, full()});
    }
    return take_value(*slots[positional_count_++], word);
  }

  Screen unknown_long(const std::string& name) const {
    const std::string arg = "--" + name;
    std::vector<StyledText> tips;
    const ArgDef* suggested = nullptr;
    // The last similar name is suggested, and its argument is added to the reduced usage line.
    if (const auto similar = similar_names(name, long_names(command_)); !similar.empty()) {
      suggested = find_long(command_, similar.back());
      tips.push_back(similar_argument_tip(similar.back()));
    } else if (auto tip = later_subcommand_tip(name)) {
      tips.push_back(std::move(*tip));
    }
    if (tips.empty() && has_positionals(command_)) tips.push_back(pass_as_value_tip(arg));
    std::vector<const ArgDef*> extra;
    if (suggested != nullptr) extra.push_back(suggested);
    // With nothing read and nothing suggested, the full usage line is shown instead of a reduced
    // one.
    const bool nothing_read = read_.empty() && suggested == nullptr;
    return usage_error({unexpected_argument_message(arg), tips, nothing_read ? full() : reduced(extra)});
  }

  // A similar option of a subcommand named later on the line; the earliest-named wins.
  std::optional<StyledText> later_subcommand_tip(const std::string& name) const {
    std::size_t best_position = std::numeric_limits<std::size_t>::max();
    std::optional<StyledText> tip;
    for (const CommandDef& sub : command_.subcommands) {
      const auto similar = similar_names(name, long_names(sub));
      if (similar.empty()) continue;
      // Only words after the current one are scanned, and never past the earliest match found so
      // far, so the subcommand named first supplies the tip.
      for (std::size_t i = next_ + 1; i < words_.size() && i < best_position; ++i) {
        if (words_[i] == sub.name) {
          best_position = i;
          tip = subcommand_argument_tip(sub.name, similar.back());
          break;
        }
      }
    }
    return tip;
  }

  Screen unknown_short(const std::string& arg) const {
    std::vector<StyledText> tips;
    if (has_positionals(command_)) tips.push_back(pass_as_value_tip(arg));
    return usage_error({unexpected_argument_message(arg), tips, full()});
  }

  // "help", "help build": the long help of the command the names lead to.
  Screen help_subcommand(std::size_t start) const {
    const CommandDef* target = &command_;
    std::string name = usage_name_;
    // Each name leads one level deeper. An unknown name reports the usage of the command reached
    // so far; with no names, the current command's long help is shown.
    for (std::size_t i = start; i < words_.size(); ++i) {
      const CommandDef* sub = find_subcommand(*target, words_[i]);
      if (sub == nullptr) {
        return usage_error({unrecognized_subcommand_message(to_utf8_lossy(words_[i])), {}, full_usage(*target, name)});
      }
      target = sub;
      name += " " + sub->name;
    }
    return Screen{render_help(*target, name, true), 0};
  }

  Step check_required() const {
    std::vector<std::string> missing;
    for (const ArgDef& arg : command_.args) {
      // Missing options are listed before missing positionals, each in its usage form.
      if (!is_positional(arg) && arg.required && matches_.values.count(arg.id) == 0) missing.push_back(usage_form(arg));
    }
    for (const ArgDef* arg : positionals(command_)) {
      if (arg->required && matches_.values.count(arg->id) == 0) missing.push_back(usage_form(*arg));
    }
    if (missing.empty()) return std::nullopt;
    return usage_error({missing_required_message(missing), {}, reduced()});
  }

  const CommandDef& command_;
  const std::string usage_name_;
  const std::vector<std::string>& words_;
  std::size_t next_;
  ArgMatches matches_;
  std::vector<const ArgDef*> read_;  // arguments read so far, in order, each once
  const ArgDef* pending_ = nullptr;  // an option waiting for its value
  std::size_t positional_count_ = 0;
  bool trailing_ = false;  // after "--": every word is a positional value
};

// The program name shown in usage lines: the last component of the program path, or the
// command's own name when that component is missing or not valid UTF-8.
std::string program_name(const std::string& program_path, const std::string& fallback) {
  std::string_view path = program_path;
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const std::string_view name = file_name(path);
  // An empty args gives an empty path and so falls back to the root command's name.
  if (name.empty() || name == "." || name == ".." || !is_valid_utf8(name)) return fallback;
  return std::string(name);
}

}  // namespace

std::variant<ArgMatches, Screen> match_arguments(const CommandDef& root, const std::vector<std::string>& args) {
  const std::string name = program_name(args.empty() ? std::string() : args[0], root.name);
  return CommandReader(root, name, args, 1).read();
}

}  // namespace scrivlet::args
