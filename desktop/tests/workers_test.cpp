// The compute and re-render workers: the guard that turns a broken invariant into the
// INTERNAL_ERROR answer, the one message each sends, the channel, and the threads they run on.
#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <future>
#include <new>
#include <thread>

#include "app/workers.h"
#include "lib/invariant.h"

namespace veltra {
namespace {

// Stands in for the window's repaint hook and only counts calls. The count is atomic because a
// worker started by start_compute_worker calls request() from its own thread.
struct CountingRepaint final : Repaint {
  std::atomic<int> requests{0};
  void request() override { ++requests; }
};

// Builds a compute job for the default elx_555_astable request, paired with the first
// models_table() entry. The generation and dark flag are copied in so each test can check they
// come back unchanged in the message.
ComputeJob job_for(WorkerSender sender, RepaintHandle repaint, uint64_t generation, bool dark) {
  ComputeJob job;
  job.sender = std::move(sender);
  job.request = *default_request("elx_555_astable");
  job.model = &models_table()[0];
  job.repaint = std::move(repaint);
  job.generation = generation;
  job.dark = dark;
  return job;
}

// A figure with a tiny valid SVG and no raster image (the null last member). It serves as a fake
// step's return value and as a rerender entry with nothing drawn yet.
ShownFigure figure_named(std::string slug) {
  return {std::move(slug), "t", "c", R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"/>)", nullptr};
}

TEST(ComputeWorker, ABrokenInvariantInEitherStepBecomesTheInternalErrorAnswer) {
  enum class Step { none, answer, figures, answer_out_of_memory };
  struct Case {
    Step fails;
    bool solved;
    std::string_view outcome;
    size_t figures;
    bool request_text;
  };
  // Each row names the step that fails and what the single Computed message must then hold: the
  // outcome, the figure count and whether the request text survives. The request text is gone in
  // every row where a step has failed.
  const Case cases[] = {
      {Step::none, true, "SOLVED", 1, true},
      {Step::none, false, "NEEDS_INPUT", 0, true},  // an answer not solved draws no figures
      {Step::answer, true, "INTERNAL_ERROR", 0, false},
      {Step::figures, true, "INTERNAL_ERROR", 0, false},
      {Step::answer_out_of_memory, true, "INTERNAL_ERROR", 0, false},
  };
  for (const Case& c : cases) {
    int figure_calls = 0;
    // Fake steps stand in for the solver and the renderer. The answer step can fail by a broken
    // invariant or by bad_alloc. The figure step checks that it is handed the answer step's
    // request text, the job's dark flag and a scale of 2.
    const ComputeSteps steps{
        [&](const ModelEntry&, const Request& request) {
          if (c.fails == Step::answer) internal_error("a test invariant");
          if (c.fails == Step::answer_out_of_memory) throw std::bad_alloc();
          ComputedAnswer out;
          out.answer.outcome = c.solved ? "SOLVED" : "NEEDS_INPUT";
          out.answer.solved = c.solved;
          out.answer.rows.push_back({"f", "frequency", "1", "1", "Hz"});
          out.request_text = "{\"key\":\"" + request.key + "\"}";
          return out;
        },
        [&](const Model& (*)(), std::string_view request, bool dark, float scale) {
          ++figure_calls;
          EXPECT_EQ(request, R"({"key":"elx_555_astable"})");
          EXPECT_TRUE(dark);
          EXPECT_EQ(scale, 2.0f);
          if (c.fails == Step::figures) internal_error("a figure invariant");
          return std::vector<ShownFigure>{figure_named("one")};
        },
    };
    auto [sender, receiver] = make_channel<WorkerMessage>();
    auto repaint = std::make_shared<CountingRepaint>();
    // The guard reports a broken invariant on stderr. Stderr is captured around the call and
    // checked below: it must hold the report on failure and be empty for the cases that succeed.
    testing::internal::CaptureStderr();
    compute_worker(job_for(sender, repaint, 7, true), steps);
    const std::string reported = testing::internal::GetCapturedStderr();

    std::optional<WorkerMessage> message = receiver.try_receive();
    ASSERT_TRUE(message);
    const Computed& computed = std::get<Computed>(*message);
    EXPECT_EQ(computed.answer.outcome, c.outcome);
    EXPECT_EQ(computed.figures.size(), c.figures);
    EXPECT_EQ(computed.request_json.empty(), !c.request_text);
    EXPECT_EQ(computed.generation, 7u);
    EXPECT_TRUE(computed.dark);
    // In every case, failing or not, the worker asks for exactly one repaint and sends exactly one
    // message; the second try_receive coming back empty proves there is only one.
    EXPECT_EQ(repaint->requests, 1);
    EXPECT_FALSE(receiver.try_receive());
    // The figure step runs once, and only when the answer is solved and the answer step itself did
    // not fail. With Step::figures it runs and then fails.
    EXPECT_EQ(figure_calls, c.solved && c.fails != Step::answer && c.fails != Step::answer_out_of_memory ? 1 : 0);
    // A failed computation keeps the job's generation and theme but gives a fixed message, no
    // rows, not solved and zero elapsed time.
    if (c.outcome == "INTERNAL_ERROR") {
      EXPECT_EQ(computed.answer.message, "This computation stopped unexpectedly. Try other inputs.");
      EXPECT_TRUE(computed.answer.rows.empty());
      EXPECT_FALSE(computed.answer.solved);
      EXPECT_EQ(computed.answer.elapsed_ms, 0.0);
      EXPECT_NE(reported.find("VELTRA: broken invariant in the compute worker: "), std::string::npos) << reported;
    } else {
      EXPECT_EQ(reported, "");
    }
  }
}

// The receiver is moved into a scope and destroyed before the worker runs, so the worker's send
// has nowhere to go. The worker must still finish and request its repaint.
TEST(ComputeWorker, AMessageToAClosedChannelIsDropped) {
  auto [sender, receiver] = make_channel<WorkerMessage>();
  { WorkerReceiver gone = std::move(receiver); }
  auto repaint = std::make_shared<CountingRepaint>();
  const ComputeSteps steps{[](const ModelEntry&, const Request&) { return ComputedAnswer{}; },
                           [](const Model& (*)(), std::string_view, bool, float) { return std::vector<ShownFigure>{}; }};
  compute_worker(job_for(sender, repaint, 1, false), steps);
  // A send on a channel whose receiver is gone returns false.
  EXPECT_FALSE(sender.send(Rerendered{}));
  EXPECT_EQ(repaint->requests, 1);
}

// A one-colour 10 by 10 picture is rasterised light at scale 2. After a dark rerender its first
// pixel byte changes from 0x85 to 0xb4, and its width is 10 × 2 = 20.
TEST(RerenderWorker, DrawsTheFiguresAgainInTheNewTheme) {
  const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
                          R"(<rect width="10" height="10" fill="#85828f"/></svg>)";
  ShownFigure figure{"sweep", "t", "c", svg, rasterize_figure(svg, false, 2.0f)};
  const SharedImage light = figure.image;
  auto [sender, receiver] = make_channel<WorkerMessage>();
  auto repaint = std::make_shared<CountingRepaint>();
  // The job carries the sender, two figures (one with a light image and one with none), the
  // repaint hook, generation 4 and dark set.
  rerender_figures_worker(RerenderJob{sender, {figure, figure_named("blank")}, repaint, 4, true});

  std::optional<WorkerMessage> message = receiver.try_receive();
  ASSERT_TRUE(message);
  const Rerendered& rerendered = std::get<Rerendered>(*message);
  EXPECT_EQ(rerendered.generation, 4u);
  EXPECT_TRUE(rerendered.dark);
  ASSERT_EQ(rerendered.figures.size(), 2u);
  const SharedImage& dark = rerendered.figures[0].image;
  ASSERT_TRUE(dark);
  // The dark image is a new shared image, not the light one rewritten: light still holds its first
  // byte 0x85.
  EXPECT_NE(dark, light);
  EXPECT_EQ(dark->width, 20u);
  EXPECT_EQ(dark->pixels[0], 0xb4);
  EXPECT_EQ(light->pixels[0], 0x85);  // the old picture is left to its other holders
  EXPECT_EQ(rerendered.figures[0].svg, svg);
  EXPECT_EQ(repaint->requests, 1);
}

// The spawned thread reads its own pthread attributes and hands the stack size and detach state
// back through a promise, since a detached thread cannot be joined.
TEST(WorkerThreads, DetachedWithA64MiBStack) {
  std::promise<std::pair<size_t, int>> seen;
  ASSERT_TRUE(spawn_detached([&seen] {
    pthread_attr_t attr;
    size_t stack = 0;
    int detach = -1;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      pthread_attr_getstacksize(&attr, &stack);
      pthread_attr_getdetachstate(&attr, &detach);
      pthread_attr_destroy(&attr);
    }
    seen.set_value({stack, detach});
  }));
  const auto [stack, detach] = seen.get_future().get();
  // 64 << 20 bytes is 64 MiB; the actual stack may be larger.
  EXPECT_GE(stack, size_t{64} << 20);
  EXPECT_EQ(detach, PTHREAD_CREATE_DETACHED);
}

TEST(WorkerThreads, AComputeWorkerAnswersTheAstableWithItsFigures) {
  auto [sender, receiver] = make_channel<WorkerMessage>();
  auto repaint = std::make_shared<CountingRepaint>();
  ASSERT_TRUE(start_compute_worker(job_for(sender, repaint, 3, false)));
  std::optional<WorkerMessage> message;
  // Polls for up to 600 × 50 ms, which is 30 seconds, for the real worker to solve and draw the
  // astable.
  for (int i = 0; i < 600 && !message; ++i) {
    message = receiver.try_receive();
    if (!message) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(message);
  const Computed& computed = std::get<Computed>(*message);
  EXPECT_EQ(computed.answer.outcome, "SOLVED");
  EXPECT_EQ(computed.generation, 3u);
  EXPECT_EQ(computed.request_json,
            R"({"key":"elx_555_astable","inputs":{"RA":"1000 ohm","RB":"10000 ohm","C":"1e-05 F"},"target":null})");
  ASSERT_FALSE(computed.figures.empty());
  for (const ShownFigure& f : computed.figures) {
    ASSERT_TRUE(f.image) << f.slug;
    // Every figure of the real worker is rasterised at 1040 by 680 pixels.
    EXPECT_EQ(f.image->width, 1040u);
    EXPECT_EQ(f.image->height, 680u);
  }
  // The message can arrive before the repaint request is made, so this waits up to 100 × 10 ms for
  // the count to move.
  for (int i = 0; i < 100 && repaint->requests == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(repaint->requests, 1);
  // The detached thread ends right after its repaint request; let it go before the process does.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

}  // namespace
}  // namespace veltra
