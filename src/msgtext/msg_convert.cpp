// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "msgtext/msg_convert.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "msgtext/msg_text.h"
#include "platform/files.h"
#include "platform/folder_listing.h"
#include "platform/new_file.h"
#include "platform/paths.h"
#include "util/result.h"
#include "util/strings.h"

namespace kalvento::msgtext {
namespace {

constexpr int kMaxNameNumber = 100000;

std::string Reason(std::error_code error) { return error.message(); }

// Writes `bytes` to a file just created (or the reason it could not be, in `file`) and closes it:
// empty when all went well, else what failed for `what` ("the attachment x.pdf") and why.
std::string WriteCreated(const Result<std::unique_ptr<platform::NewFile>>& file,
                         std::string_view bytes, const std::string& what) {
  if (!file) return "cannot create " + what + ": " + Reason(file.error());
  (*file)->Write(bytes);  // a failed write stays with the file and fails the closing
  const Result<void> closed = (*file)->Close();
  return closed ? std::string() : "cannot write " + what + ": " + Reason(closed.error());
}

// The attachment folder, created when missing, opened without following a link.
int OpenAttachmentFolder(const std::string& folder, std::string& error) {
  const std::string path = platform::WithoutTrailingSlash(folder);
  if (path.empty()) {
    error = "no attachment folder given";
    return -1;
  }
  if (const Result<void> made = platform::MakeFolderIfMissing(path); !made) {
    error = "cannot create the attachment folder " + path + ": " + Reason(made.error());
    return -1;
  }
  const Result<int> opened = platform::OpenFolderNoFollow(path);
  if (!opened) {
    const std::error_code why = opened.error();
    error = (why == std::errc::too_many_symbolic_link_levels || why == std::errc::not_a_directory)
                ? "the attachment folder " + path + " is not a folder"
                : "cannot open the attachment folder " + path + ": " + Reason(why);
    return -1;
  }
  return *opened;
}

bool WriteTextFile(const std::string& path, std::string_view text, bool replace,
                   std::string& error) {
  if (replace) {
    if (platform::IsFolder(path)) {
      error = "the text file " + path + " is a folder";
      return false;
    }
    // A link is removed, not followed.
    if (const Result<void> removed = platform::RemoveFile(path); !removed) {
      error = "cannot replace the text file " + path + ": " + Reason(removed.error());
      return false;
    }
  }
  const auto file = platform::NewFile::Create(path, 0666);
  if (file.error() == std::errc::file_exists) {
    error = "the text file " + path + " exists (/d replaces it)";
    return false;
  }
  std::string failed = WriteCreated(file, text, "the text file " + path);
  if (failed.empty()) return true;
  error = std::move(failed);
  return false;
}

// Writes one attachment under its safe name, numbered when the name is taken.
// The names used in the attachment folder (in lower case: names differing only in case collide
// on some file systems, SMB shares), and per name the number to try next, so that many
// attachments of one name do not try every number again.
struct TakenNames {
  std::set<std::string> names;
  std::unordered_map<std::string, int> next_number;
};

bool WriteAttachment(int folder_fd, const std::string& base, std::string_view data,
                     TakenNames& taken, std::string& error) {
  int& next = taken.next_number[AsciiLower(base)];
  for (int n = std::max(next, 1); n <= kMaxNameNumber; ++n) {
    const std::string name = NumberedName(base, n);
    if (!taken.names.insert(AsciiLower(name)).second) continue;
    next = n + 1;
    const auto file = platform::NewFile::CreateAt(folder_fd, name, 0666);
    if (file.error() == std::errc::file_exists) continue;
    std::string failed = WriteCreated(file, data, "the attachment " + name);
    if (failed.empty()) return true;
    error = std::move(failed);
    return false;
  }
  error = "no free name for the attachment " + base;
  return false;
}

// Writes a message's outputs: the text file once its properties are known, then each attachment.
class MessageWriter {
 public:
  explicit MessageWriter(const ConvertOptions& options) : options_(options) {}

  bool Begin(const MsgMessage& message, std::string& error) {
    folder_.Reset(OpenAttachmentFolder(options_.attachment_folder, error));
    if (folder_.get() < 0) return false;
    if (options_.replace && !platform::EmptyFolderAt(folder_.get())) {
      error = "cannot empty the attachment folder " + options_.attachment_folder;
      return false;
    }
    if (!WriteTextFile(options_.text_file, BuildMessageText(message), options_.replace, error)) {
      return false;
    }
    // Names in the folder already (none after /d) are taken, in any case.
    if (const auto present = platform::ListFolderAt(folder_.get())) {
      for (const platform::FolderEntry& entry : *present) {
        taken_.names.insert(AsciiLower(entry.name));
      }
    }
    return true;
  }

  bool Attachment(const MsgAttachment& attachment, size_t index, std::string& error) {
    if (!attachment.has_data) return true;  // embedded messages and OLE objects are not written
    return WriteAttachment(folder_.get(), AttachmentFileName(attachment, index), attachment.data,
                           taken_, error);
  }

 private:
  const ConvertOptions& options_;
  platform::Descriptor folder_;
  TakenNames taken_;
};

}  // namespace

bool WriteMessageFiles(const MsgMessage& message, const ConvertOptions& options,
                       std::string& error) {
  MessageWriter writer(options);
  if (!writer.Begin(message, error)) return false;
  for (size_t i = 0; i < message.attachments.size(); ++i) {
    if (!writer.Attachment(message.attachments[i], i, error)) return false;
  }
  return true;
}

// The message is only ever read: neither the text file nor the emptying of the attachment
// folder may reach it.
bool OutputsSpareTheInput(const ConvertOptions& options, std::string& error) {
  if (platform::SameFile(options.input, options.text_file)) {
    error = "the text file " + options.text_file + " is the message itself";
    return false;
  }
  const std::string message = platform::ResolvedPath(options.input);
  const std::string folder = platform::ResolvedPath(options.attachment_folder);
  if (!message.empty() && !folder.empty() &&
      message.starts_with(platform::WithTrailingSlash(folder))) {
    error = "the message " + options.input + " lies in the attachment folder";
    return false;
  }
  return true;
}

bool ConvertMsgFile(const ConvertOptions& options, std::string& error) {
  if (!OutputsSpareTheInput(options, error)) return false;
  // The text is written as soon as the message's own properties are read; attachments follow
  // one at a time, so a large message never sits in memory whole.
  MessageWriter writer(options);
  std::string write_error;
  MsgReadHandler handler;
  handler.message = [&](const MsgMessage& message) { return writer.Begin(message, write_error); };
  handler.attachment = [&](const MsgAttachment& attachment, size_t index) {
    return writer.Attachment(attachment, index, write_error);
  };
  std::string read_error;
  if (ReadMsgFileInto(options.input, handler, read_error)) return true;
  error = write_error.empty() ? options.input + ": " + read_error : write_error;
  return false;
}

}  // namespace kalvento::msgtext
