#include "volumes/convert_volume.h"

#include <filesystem>
#include <memory>
#include <utility>

#include "formats/field_stores.h"
#include "formats/volume_text.h"
#include "io/system.h"
#include "volumes/channel_table.h"
#include "volumes/output_file.h"
#include "volumes/output_paths.h"
#include "volumes/sidecar_text.h"
#include "volumes/volume_outputs.h"

namespace cdmg2csv::volumes {
namespace {

struct staged {
  std::string partial;
  std::string final;
};

// An output in `folder` ("" for the working folder, else ending in a
// separator): names are joined as bytes, whatever the system's code page.
std::string beside(const std::string& folder, const std::string& name) {
  return folder + name;
}

// Writes one output under its temporary name, by `write`. A temporary is
// the writer's to remove only once it has opened it: a name it could not
// open may be something else's.
template <typename Write>
volume_error stage(const std::string& final_path, std::vector<staged>& outputs, Write write) {
  output_file out;
  volume_error e = open_output(partial_path(final_path), out);
  if (failed(e)) return e;
  outputs.push_back({out.path, final_path});
  e = write(out);
  volume_error closed = close_output(out);
  return failed(e) ? e : closed;
}

volume_error stage_all(const volume& v, const std::string& folder, std::vector<staged>& outputs) {
  // Kept from volume to volume, as the field vectors are (field_stores.h).
  thread_local row_buffer buffer;
  for (const channel& c : v.channels) {
    volume_error e = stage(beside(folder, table_name(v.source_name, table_number(c))), outputs,
                           [&](output_file& out) { return write_channel_table(c, out, buffer); });
    if (failed(e)) return e;
  }
  std::string sidecar = sidecar_text(v);
  return stage(beside(folder, v.source_name + std::string(sidecar_suffix)), outputs,
               [&](output_file& out) { return write_output(out, sidecar); });
}

// A folder where an output goes takes no rename: found before the first,
// it leaves the earlier outputs all as they were rather than some new.
volume_error folder_in_the_way(const std::vector<staged>& outputs) {
  for (const staged& s : outputs) {
    if (volume_error e = room_for_output(s.final); failed(e)) return e;
  }
  return {};
}

// Puts the outputs in place as one step that a stop does not cut: the
// handlers of a stop wait for it, so that a volume stopped meanwhile has
// all its outputs old or all new.
volume_error put_in_place(const std::vector<staged>& outputs, std::vector<std::string>& written) {
  if (volume_error e = folder_in_the_way(outputs); failed(e)) return e;
  sys::begin_table_write();
  volume_error e;
  for (const staged& s : outputs) {
    e = rename_output(s.partial, s.final);
    if (failed(e)) break;
    written.push_back(s.final);
  }
  sys::end_table_write();
  return e;
}

}  // namespace

volume_outcome convert_volume(const std::string& path) try {
  const std::string folder(folder_of(path));
  const std::string name(name_of(path));
  // The file's buffer is kept for the next volume once this one is done
  // with it (nothing else holds it then).
  thread_local std::shared_ptr<std::string> kept_bytes;
  if (!kept_bytes || kept_bytes.use_count() > 1) kept_bytes = std::make_shared<std::string>();
  const volume_error e = read_whole_file(path, *kept_bytes);
  if (!failed(e)) return convert_volume_bytes(kept_bytes, name, folder);
  volume_outcome outcome;
  outcome.failure = describe_error(name, e);
  return outcome;
} catch (const std::bad_alloc&) {
  volume_outcome outcome;
  outcome.failure = describe_error(name_of(path), error_at(volume_error_kind::out_of_memory));
  return outcome;
}

volume_outcome convert_volume_bytes(std::shared_ptr<const std::string> bytes,
                                    const std::string& name, const std::string& folder) {
  volume_outcome outcome;
  std::vector<staged> outputs;
  // A volume too large for the memory left fails alone: the worker goes on.
  try {
    read_result read = read_volume(std::move(bytes), name);
    volume& v = read.value;
    volume_error e = read.error;
    if (e.kind == volume_error_kind::component_file) {
      outcome.passed_over = reason_text(e);
      return outcome;
    }
    if (!failed(e)) e = stage_all(v, folder, outputs);
    if (!failed(e)) e = put_in_place(outputs, outcome.written);
    if (!failed(e))
      for (const channel& c : v.channels) outcome.channels.push_back(summarise_channel(v, c));
    keep_field_stores(v);
    if (!failed(e)) return outcome;
    outcome.failure = describe_error(name, e);
  } catch (const std::bad_alloc&) {
    outcome = {};
    outcome.failure = describe_error(name, error_at(volume_error_kind::out_of_memory));
  }
  for (const staged& s : outputs) remove_output(s.partial);
  return outcome;
}

}  // namespace cdmg2csv::volumes
