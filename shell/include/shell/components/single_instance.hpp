#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "shell/app.hpp"

namespace shell {

// What a second launch hands over to the running copy.
struct SecondLaunch {
  std::vector<std::string> args;
  std::string cwd;
};

// Encodes and decodes the one-line hand-over message.
std::string encode_second_launch(const SecondLaunch& launch);
std::optional<SecondLaunch> decode_second_launch(const std::string& line);

// The longest hand-over message the running copy reads: far more than the
// kernel lets one launch's arguments be, each byte escaped.
inline constexpr size_t kMaxHandOverBytes = size_t{64} << 20U;

struct HandOverOptions {
  // 100 ms apart: the running copy may not listen yet, or may be ending.
  int connect_attempts = 100;
  int answer_seconds = 10;  // the longest wait for each step of the exchange
};

// Hands `launch` to the running copy listening on `socket_path` and waits
// for its acknowledgement; fails with the reason when the copy cannot be
// reached, does not answer or refuses it, and when the launch is too long
// to hand over.
Result<void> hand_over_second_launch(const std::filesystem::path& socket_path,
                                     const SecondLaunch& launch, const HandOverOptions& options);

// The same while this launch waits for `lock_fd`'s lock, which the running
// copy holds: when that copy takes no hand-over (it no longer listens, or
// closed the connection unanswered) and its lock comes free meanwhile, the
// lock is taken. True: handed over; false: this launch holds the lock and
// runs in the place of a copy that ended.
Result<bool> hand_over_or_take_lock(int lock_fd, const std::filesystem::path& socket_path,
                                    const SecondLaunch& launch, const HandOverOptions& options);

// Keeps one running copy per user: a lock file and a Unix socket in a
// private (0700) runtime folder. A second copy hands its arguments and
// working folder to the running one and ends with exit code 0 while the
// application is prepared, before any display or web engine is opened; a
// launch that could not be handed over says why and ends with exit code 1.
class SingleInstanceComponent final : public Component {
 public:
  using Callback = std::function<void(App&, std::vector<std::string> args, std::string cwd)>;

  explicit SingleInstanceComponent(Callback on_second_instance)
      : callback_(std::move(on_second_instance)) {}
  [[nodiscard]] std::string_view name() const override { return "single-instance"; }
  Result<void> prepare(App& app) override;
  Result<void> init(App& app) override;
  void on_exit(App& app) override;

  // The private folder that holds the lock and the socket.
  static Result<std::filesystem::path> runtime_dir(const std::string& identifier);
  static constexpr const char* kSocketName = "instance.sock";

 private:
  void serve(App& app, int listen_fd);

  Callback callback_;
  int lock_fd_ = -1;
  int listen_fd_ = -1;  // while hand-overs are taken
  std::filesystem::path socket_path_;
};

}  // namespace shell
