#include "platform/network/pinger.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/core/main_thread_queue.h"
#include "platform/core/engine_reset_static.h"

namespace Quarn {

namespace {

// One ICMP echo through an unprivileged ping socket (no raw-socket rights needed; the system
// must allow the group in net.ipv4.ping_group_range, else the ping fails with that error).
PingCompletion Echo(const PingRequest& request) {
  PingCompletion result;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  if (const int rc = getaddrinfo(request.address.c_str(), nullptr, &hints, &found); rc != 0) {
    result.error = gai_strerror(rc);
    return result;
  }
  sockaddr_in target{};
  std::memcpy(&target, found->ai_addr, sizeof target);
  freeaddrinfo(found);

  const int fd = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
  if (fd < 0) {
    result.error = std::strerror(errno);
    return result;
  }
  const int ttl = request.ttl;
  setsockopt(fd, IPPROTO_IP, IP_TTL, &ttl, sizeof ttl);
  const int pmtu = request.dontFragment ? IP_PMTUDISC_DO : IP_PMTUDISC_DONT;
  setsockopt(fd, IPPROTO_IP, IP_MTU_DISCOVER, &pmtu, sizeof pmtu);

  std::vector<std::uint8_t> packet(sizeof(icmphdr) + request.payload.size());
  icmphdr header{};
  header.type = ICMP_ECHO;  // the kernel sets the identifier and the checksum
  header.un.echo.sequence = htons(1);
  std::memcpy(packet.data(), &header, sizeof header);
  if (!request.payload.empty())
    std::memcpy(packet.data() + sizeof header, request.payload.data(), request.payload.size());
  if (sendto(fd, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&target),
             sizeof target) < 0) {
    result.error = std::strerror(errno);
    close(fd);
    return result;
  }
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(request.timeoutMilliseconds);
  result.reply = PingStatus::TimedOut;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    std::uint8_t answer[1500];
    const ssize_t n = recv(fd, answer, sizeof answer, 0);
    if (n < static_cast<ssize_t>(sizeof(icmphdr))) continue;
    icmphdr reply{};
    std::memcpy(&reply, answer, sizeof reply);
    if (reply.type == ICMP_ECHOREPLY) {
      result.reply = PingStatus::Success;
      break;
    }
    if (reply.type == ICMP_DEST_UNREACH) {
      result.reply = PingStatus::DestinationUnreachable;
      break;
    }
  }
  close(fd);
  return result;
}

// Each ping waits on a thread of its own; the completion is posted to the main thread. Finished
// threads are joined at the next ping, the rest when the pinger goes (at the end of the run, at
// most one time-out later).
class SystemPinger final : public Pinger {
 public:
  ~SystemPinger() override {
    std::lock_guard lock(mutex_);
    workers_.clear();  // joins
  }

  void SendAsync(const PingRequest& request, Completion onCompleted) override {
    std::lock_guard lock(mutex_);
    std::erase_if(workers_, [](const Worker& w) { return w.done->load(); });
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::jthread thread([request, done, onCompleted = std::move(onCompleted)] {
      PingCompletion completion = Echo(request);
      engine::MainThreadQueue::Post(
          [onCompleted, completion = std::move(completion)] { onCompleted(completion); });
      done->store(true);
    });
    workers_.push_back(Worker{std::move(thread), std::move(done)});
  }

 private:
  struct Worker {
    std::jthread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::mutex mutex_;
  std::vector<Worker> workers_;
};

std::shared_ptr<Pinger>& Installed() {
  static EngineResetStatic<std::shared_ptr<Pinger>> pinger;
  return *pinger;
}

}  // namespace

Pinger& Pinger::Current() {
  if (Installed()) return *Installed();
  static SystemPinger system;
  return system;
}

void Pinger::Install(std::shared_ptr<Pinger> pinger) {
  Installed() = std::move(pinger);
}

}  // namespace Quarn
