#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <new>
#include <optional>

#include "cli/commands.hpp"
#include "cli/directory_switch.hpp"
#include "cli/output_guard.hpp"
#include "cli/outputs.hpp"
#include "common/descriptor.hpp"
#include "common/directory.hpp"
#include "common/file_io.hpp"
#include "common/freed_memory.hpp"
#include "common/landing.hpp"
#include "common/leave_to_exit.hpp"
#include "common/search_directory.hpp"
#include "common/utf8.hpp"
#include "document/flat_to_tree.hpp"
#include "inject/inject.hpp"
#include "parser/parser.hpp"
#include "render/image.hpp"
#include "render/render.hpp"

namespace scrivlet::cli {
namespace {

// Everything the pipeline needs, worked out before it starts.
struct BuildPlan {
  std::string text_file;
  std::optional<std::string> sidecar_file;
  std::string html_output;
  std::optional<std::string> base_json_output;
  std::optional<std::string> final_json_output;
  std::string base_directory;
  bool strict = true;
  // Project mode: the project directory, and the outputs whose names the program chose there.
  std::optional<std::string> project;
  std::vector<RunFile> own_outputs;
};

std::string shown(const std::string& path) { return to_utf8_lossy(path); }

// The parent of a canonical path; none for the root.
std::optional<std::string> parent_of(const std::string& path) {
  if (path == "/") return std::nullopt;
  return parent_path(path);
}

Result<BuildPlan> plan_project_mode(const BuildCommand& command) {
  if (command.sidecar) {
    return Error("--sidecar is not allowed in project mode; use the project's SIDECAR/sidecar.yaml instead.");
  }
  auto project = canonical_path(command.input);
  if (!project)
    return Error::wrap("failed to canonicalize project directory: " + shown(command.input), std::move(project).error());
  const std::string name(file_name(*project));
  if (name.empty() || !is_valid_utf8(name)) return Error("invalid project directory name");

  BuildPlan plan;
  plan.text_file = join_path(*project, "input.svt");
  if (!path_exists(plan.text_file)) return Error("project mode expects input.svt in directory: " + shown(*project));
  const std::string sidecar = join_path(join_path(*project, "SIDECAR"), "sidecar.yaml");
  if (path_exists(sidecar)) plan.sidecar_file = sidecar;
  const auto output = [&](const std::optional<std::string>& given, const char* suffix, const char* role) {
    if (given) return *given;
    std::string chosen = join_path(*project, name + suffix);
    plan.own_outputs.push_back({chosen, role});
    return chosen;
  };
  plan.base_json_output = output(command.base_json, ".base_ast.json", "BASE AST JSON");
  plan.final_json_output = output(command.final_json, ".final_ast.json", "FINAL AST JSON");
  plan.html_output = output(command.output, ".html", "output HTML file");
  plan.base_directory = *project;
  plan.project = *project;
  return plan;
}

Result<BuildPlan> plan_file_mode(const BuildCommand& command) {
  if (!path_exists(command.input)) return Error("input file does not exist: " + shown(command.input));
  auto text_file = canonical_path(command.input);
  if (!text_file)
    return Error::wrap("failed to canonicalize input file: " + shown(command.input), std::move(text_file).error());
  if (!command.output) return Error("-o/--o is required in file mode");

  BuildPlan plan;
  plan.text_file = *text_file;
  plan.html_output = *command.output;
  plan.base_json_output = command.base_json;
  plan.final_json_output = command.final_json;
  // The canonical path of a file that is not a directory is never the root, so it has a parent.
  plan.base_directory = parent_path(*text_file);
  if (command.sidecar) {
    auto sidecar = canonical_path(*command.sidecar);
    if (!sidecar) {
      return Error::wrap("failed to canonicalize SIDECAR file: " + shown(*command.sidecar), std::move(sidecar).error());
    }
    // A sidecar file D/SIDECAR/sidecar.yaml makes D the base directory.
    if (const auto parent = parent_of(*sidecar)) {
      if (const auto grandparent = parent_of(*parent)) plan.base_directory = *grandparent;
    }
    plan.sidecar_file = *sidecar;
  }
  return plan;
}

// The files the project's layout names are read only where they are regular files: a pipe would
// hold the build up and a device such as /dev/zero would read without end. Files named on the
// command line may be pipes.
bool inputs_regular_only(const BuildPlan& plan) { return plan.project.has_value(); }

// What the run reads before it starts, each file once, and hands on to the steps that need it.
struct ReadAhead {
  // The sidecar's text, or why it could not be read; none without a sidecar, and where reading
  // it ahead ran out of memory (the merge then reads it at its own step). Once its entries are
  // read the text is dropped: the merge takes the entries as they are.
  std::optional<Result<std::string>> sidecar;
  // The sidecar's entries, where its text reads and parses: they name images the page will read.
  std::optional<inject::SidecarEntries> entries;
  // The page's settings: from the sidecar's text where the settings file is that regular file,
  // else from the settings file's own read, in the base directory.
  render::RenderSettings settings;
};

// Whether the settings file in the base directory is the sidecar, a regular file: in a project
// always (where it exists), in file mode where --sidecar names BASE/SIDECAR/sidecar.yaml by
// any path. A sidecar that is a pipe is not: the settings are read only from a regular file.
bool settings_file_is_sidecar(const BuildPlan& plan, int base) {
  struct stat sidecar;
  struct stat settings;
  return plan.sidecar_file && ::stat(plan.sidecar_file->c_str(), &sidecar) == 0 && S_ISREG(sidecar.st_mode) &&
         ::fstatat(base, render::kRenderSettingsFile, &settings, 0) == 0 && same_file(sidecar, settings);
}

// A failure to read the sidecar is kept for the merge's step, which reports it; its entries
// that do not parse are left to the merge too, with the text, for the merge's own message.
ReadAhead read_ahead(const BuildPlan& plan, int base) {
  ReadAhead ahead;
  const bool shared = settings_file_is_sidecar(plan, base);
  if (plan.sidecar_file) {
    try {
      ahead.sidecar =
          inputs_regular_only(plan) ? read_regular_file_text(*plan.sidecar_file) : read_file_text(*plan.sidecar_file);
    } catch (const std::bad_alloc&) {
    }
  }
  if (shared && ahead.sidecar) {
    // A sidecar that cannot be read is a settings file that cannot: the default settings.
    if (*ahead.sidecar) ahead.settings = render::parse_render_settings(**ahead.sidecar);
  } else {
    ahead.settings = render::read_render_settings(render::DirectoryAssetResolver(base));
  }
  if (ahead.sidecar && *ahead.sidecar) {
    try {
      if (auto entries = inject::read_sidecar_entries(**ahead.sidecar)) {
        ahead.entries = std::move(*entries);
        ahead.sidecar.reset();
      }
    } catch (const std::bad_alloc&) {
    }
  }
  return ahead;
}

// The files the run reads (the TEXT file, the sidecar, the renderer's settings file and the
// files its settings name, the images the sidecar's figures name) and the ones it writes in the
// order it writes them; in project mode, also the outputs it names itself. The renderer's files
// are found from the base directory.
Status check_outputs(const BuildPlan& plan, int base, const ReadAhead& ahead) {
  std::vector<RunFile> inputs{{plan.text_file, "input file"}};
  if (plan.sidecar_file) inputs.push_back({*plan.sidecar_file, "SIDECAR file"});
  inputs.push_back({render::kRenderSettingsFile, "SIDECAR file", base, true});
  for (render::PageFile& file : render::page_files(ahead.settings)) {
    inputs.push_back({std::move(file.path), std::move(file.role), base, true});
  }
  if (ahead.entries) {
    for (std::string& source : inject::figure_sources(*ahead.entries)) {
      if (render::names_local_file(source)) inputs.push_back({std::move(source), "figure image", base, true});
    }
  }
  std::vector<RunFile> outputs;
  if (plan.base_json_output) outputs.push_back({*plan.base_json_output, "BASE AST JSON"});
  if (plan.final_json_output) outputs.push_back({*plan.final_json_output, "FINAL AST JSON"});
  outputs.push_back({plan.html_output, "output HTML file"});
  if (auto refused = refuse_overwriting(inputs, outputs); !refused) return refused;
  if (plan.project) return refuse_leaving(*plan.project, plan.own_outputs);
  return {};
}

// The FINAL tree: the BASE tree, made from the flat form, merged with the sidecar in the base
// directory, from the entries read ahead where there are any, else from the text read ahead.
// The tree holds copies of the texts, so the source goes before the merge.
Result<document::Document> merge_sidecar(const BuildPlan& plan, const std::string& sidecar_file,
                                         parser::ParsedText parsed, ReadAhead& ahead) {
  document::Document base = [&] {
    const parser::ParsedText text = std::move(parsed);  // gone once the tree holds its copies
    return document::to_document(text.flat());
  }();
  return in_directory<document::Document>(plan.base_directory, [&]() -> Result<document::Document> {
    if (ahead.entries) {
      return inject::merge_sidecar_entries(std::move(base), std::move(*ahead.entries), plan.strict, write_warning);
    }
    if (!ahead.sidecar) {
      ahead.sidecar = inputs_regular_only(plan) ? read_regular_file_text(sidecar_file) : read_file_text(sidecar_file);
    }
    Result<std::string>& sidecar = *ahead.sidecar;
    if (!sidecar) return Error::wrap("failed to read SIDECAR file: " + shown(sidecar_file), std::move(sidecar).error());
    return inject::merge_basic_ast_and_sidecar_yaml(std::move(base), *sidecar, plan.strict, write_warning);
  });
}

// The page's templates are read in the base directory, where the directory switch fails as
// rendering would; the page is then written from the start directory, in parts as it is made
// where it can be, reading its style sheets and images from the base directory's descriptor.
template <class Source>
Status write_page(const BuildPlan& plan, int base, render::RenderSettings settings, const Source& source) {
  auto page = in_directory<render::Page>(plan.base_directory, [&]() -> Result<render::Page> {
    return render::read_page(source, std::move(settings), render::FsAssetResolver());
  });
  if (!page) return std::move(page).error();
  const render::DirectoryAssetResolver files(base);
  return write_in_parts(plan.html_output, "output HTML file", [&](Sink& sink) { page->write(sink, files); });
}

// With a sidecar: the FINAL AST JSON when asked for, then the page, both from the merged tree.
Status build_with_sidecar(const BuildPlan& plan, int base, const std::string& sidecar_file, parser::ParsedText parsed,
                          ReadAhead ahead) {
  auto final_document = merge_sidecar(plan, sidecar_file, std::move(parsed), ahead);
  if (!final_document) return std::move(final_document).error();
  if (plan.final_json_output) {
    if (auto written = write_json_output(*plan.final_json_output, *final_document, "FINAL AST JSON"); !written) {
      return written;
    }
  }
  Status written = write_page(plan, base, std::move(ahead.settings), *final_document);
  leave_to_exit(std::move(*final_document));
  return written;
}

// Without a sidecar the FINAL tree is the BASE tree, so its JSON and the page are made from
// the flat form, and no tree is made at all.
Status build_without_sidecar(const BuildPlan& plan, int base, const parser::ParsedText& parsed,
                             render::RenderSettings settings) {
  // The directory is switched to and back where the merge would run, so that a failure to
  // switch stops the build at the same step as with a sidecar: before the FINAL AST JSON.
  if (auto switched = in_directory<void>(plan.base_directory, [] { return Status(); }); !switched) return switched;
  if (plan.final_json_output) {
    if (auto written = write_flat_json(*plan.final_json_output, parsed.flat(), "FINAL AST JSON"); !written)
      return written;
  }
  return write_page(plan, base, std::move(settings), parsed.flat());
}

// The TEXT file parsed, the BASE AST JSON when asked for (written from the flat form), the
// FINAL AST JSON when asked for, and the page.
Status build(const BuildPlan& plan, int base, ReadAhead ahead) {
  auto parsed = read_base(plan.text_file, inputs_regular_only(plan));
  if (!parsed) return std::move(parsed).error();
  if (plan.base_json_output) {
    if (auto written = write_flat_json(*plan.base_json_output, parsed->flat(), "BASE AST JSON"); !written)
      return written;
  }
  if (plan.sidecar_file)
    return build_with_sidecar(plan, base, *plan.sidecar_file, std::move(*parsed), std::move(ahead));
  Status built = build_without_sidecar(plan, base, *parsed, std::move(ahead.settings));
  leave_to_exit(std::move(*parsed));
  return built;
}

}  // namespace

Status run_build(const BuildCommand& command) {
  auto plan = is_directory(command.input) ? plan_project_mode(command) : plan_file_mode(command);
  if (!plan) return std::move(plan).error();
  plan->strict = !command.no_strict;
  if (plan->sidecar_file) keep_freed_memory();
  // The renderer's files are found from the base directory's descriptor, never through a path
  // joined to it. Where it cannot be opened, none of them is found (an absolute path aside),
  // and the directory switch reports why at its step.
  const Descriptor base(open_directory(AT_FDCWD, plan->base_directory.c_str()));
  ReadAhead ahead = read_ahead(*plan, base.get());
  if (auto refused = check_outputs(*plan, base.get(), ahead); !refused) return refused;
  return build(*plan, base.get(), std::move(ahead));
}

}  // namespace scrivlet::cli
