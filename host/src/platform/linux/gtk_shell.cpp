// The shell on Linux: a GTK 3 window with a WebKitGTK (webkit2gtk-4.1) web view. The application
// origin is a custom URI scheme registered as secure (the page is a secure context) and
// CORS-enabled; its requests are answered from the embedded assets off the main thread.
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <csignal>
#include <cstdlib>
#include <exception>
#include <filesystem>

#include "../shell.hpp"
#include "../user_dirs.hpp"

namespace ledgora::platform {
namespace {

// One request for the application origin, answered on GLib's worker pool.
struct ServeJob {
  std::function<SchemeResponse(std::string_view)> serve;
  std::string path;
  SchemeResponse response;
  WebKitURISchemeRequest* request = nullptr;
  ~ServeJob() {
    if (request) g_object_unref(request);
  }
};

void serve_in_thread(GTask* task, gpointer, gpointer task_data, GCancellable*) {
  auto* job = static_cast<ServeJob*>(task_data);
  try {
    job->response = job->serve(job->path);
  } catch (const std::exception& e) {
    job->response = SchemeResponse{500, "text/plain", {{"Content-Type", "text/plain"}}, e.what()};
  }
  g_task_return_boolean(task, TRUE);
}

void finish_request(WebKitURISchemeRequest* request, SchemeResponse&& reply) {
  auto* body = new std::string(std::move(reply.body));
  GBytes* bytes = g_bytes_new_with_free_func(body->data(), body->size(),
                                             [](gpointer p) { delete static_cast<std::string*>(p); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  g_bytes_unref(bytes);
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(reply.status), nullptr);
  webkit_uri_scheme_response_set_content_type(response, reply.content_type.c_str());
  // Content-Type is repeated among the headers: without it fetch() responses carry none.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : reply.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

void on_served(GObject*, GAsyncResult* result, gpointer) {
  auto* job = static_cast<ServeJob*>(g_task_get_task_data(G_TASK(result)));
  finish_request(job->request, std::move(job->response));
}

// WebKitGTK's DMA-BUF renderer hands the page's frames to the UI process as GPU buffers. Without
// a DRM render node (virtual machines without 3D, containers, Xvfb) GTK 3 cannot import them and
// the window stays blank apart from the page's background colour; the older renderer draws
// fine there. Machines with a GPU keep WebKit's default, and an explicit setting always wins.
void choose_renderer() {
  if (std::getenv("WEBKIT_DISABLE_DMABUF_RENDERER")) return;
  std::error_code ec;
  for (const auto& node : std::filesystem::directory_iterator("/dev/dri", ec))
    if (node.path().filename().string().rfind("renderD", 0) == 0) return;
  setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
}

class GtkShell final : public Shell, public PageDriver {
 public:
  GtkShell(ShellSpec spec, ShellProbe* probe) : spec_(std::move(spec)), probe_(probe) {
    origin_ = spec_.scheme + "://" + spec_.host;
  }

  ~GtkShell() override {
    if (context_) g_object_unref(context_);
  }

  Result<void> build() {
    g_set_prgname(spec_.app_id.c_str());
    choose_renderer();
    if (!gtk_init_check(nullptr, nullptr))
      return fail("no se pudo abrir la pantalla gráfica (revisa DISPLAY o WAYLAND_DISPLAY).");

    auto dirs = web_profile_dirs(spec_.app_id);
    if (!dirs) return fail(dirs.error());
    // An explicit, persistent profile: local storage and IndexedDB survive restarts, keyed by
    // the application origin.
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
        "base-data-directory", dirs->data.c_str(), "base-cache-directory", dirs->cache.c_str(), nullptr);
    context_ = webkit_web_context_new_with_website_data_manager(data);
    g_object_unref(data);
    webkit_web_context_set_sandbox_enabled(context_, TRUE);
    webkit_web_context_set_cache_model(context_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);

    webkit_web_context_register_uri_scheme(context_, spec_.scheme.c_str(), &GtkShell::on_scheme_request, this, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
    webkit_security_manager_register_uri_scheme_as_secure(security, spec_.scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, spec_.scheme.c_str());
    return {};
  }

  ShellRun run(const std::function<Result<void>()>& setup) override {
    setup_ = &setup;
    g_idle_add_full(G_PRIORITY_HIGH, &GtkShell::on_loop_ready, this, nullptr);
    // Ending the session or Ctrl+C in a terminal closes the window like the user would.
    guint term = g_unix_signal_add(SIGTERM, &GtkShell::on_stop_signal, this);
    guint intr = g_unix_signal_add(SIGINT, &GtkShell::on_stop_signal, this);
    gtk_main();
    g_source_remove(term);
    g_source_remove(intr);
    setup_ = nullptr;
    return outcome_;
  }

  // PageDriver (tests only).
  void run_script(std::string body, std::function<void(Result<std::string>)> done) override {
    std::string wrapped = "return JSON.stringify(await (async () => {\n" + body + "\n})());";
    auto* callback = new std::function<void(Result<std::string>)>(std::move(done));
    webkit_web_view_call_async_javascript_function(view_, wrapped.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                                   &GtkShell::on_script_done, callback);
  }

  void save_page_snapshot(std::string png_path, std::function<void(Result<void>)> done) override {
    auto* job = new std::pair<std::string, std::function<void(Result<void>)>>(std::move(png_path), std::move(done));
    webkit_web_view_get_snapshot(view_, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
                                 &GtkShell::on_snapshot_done, job);
  }

  Result<void> save_screen(const std::string& png_path) override {
    GdkWindow* root = gdk_get_default_root_window();
    GdkPixbuf* pixels = gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root), gdk_window_get_height(root));
    if (!pixels) return fail("no se pudo leer la pantalla");
    GError* error = nullptr;
    bool saved = gdk_pixbuf_save(pixels, png_path.c_str(), "png", &error, nullptr);
    g_object_unref(pixels);
    if (!saved) {
      std::string text = error->message;
      g_error_free(error);
      return fail(text);
    }
    return {};
  }

  void request_window_size(int width, int height) override { gtk_window_resize(GTK_WINDOW(window_), width, height); }

  std::pair<int, int> window_size() override {
    int width = 0, height = 0;
    gtk_window_get_size(GTK_WINDOW(window_), &width, &height);
    return {width, height};
  }

  std::string window_title() override {
    const char* title = gtk_window_get_title(GTK_WINDOW(window_));
    return title ? title : "";
  }

  std::string page_uri() override {
    const char* uri = webkit_web_view_get_uri(view_);
    return uri ? uri : "";
  }

  void after(int milliseconds, std::function<void()> work) override {
    auto* job = new std::function<void()>(std::move(work));
    g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(milliseconds),
                       [](gpointer p) -> gboolean {
                         (*static_cast<std::function<void()>*>(p))();
                         return G_SOURCE_REMOVE;
                       },
                       job, [](gpointer p) { delete static_cast<std::function<void()>*>(p); });
  }

  void close_window() override {
    if (window_) gtk_window_close(GTK_WINDOW(window_));
  }

 private:
  bool is_app_uri(std::string_view uri) const {
    return uri == origin_ || (uri.size() > origin_.size() && uri.substr(0, origin_.size()) == origin_ &&
                              (uri[origin_.size()] == '/' || uri[origin_.size()] == '?' || uri[origin_.size()] == '#'));
  }

  void create_window() {
    const WindowSpec& w = spec_.window;
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window_), w.title.c_str());
    gtk_window_set_role(GTK_WINDOW(window_), w.label.c_str());
    gtk_window_set_default_size(GTK_WINDOW(window_), w.width, w.height);
    GdkGeometry geometry{};
    geometry.min_width = w.min_width;
    geometry.min_height = w.min_height;
    gtk_window_set_geometry_hints(GTK_WINDOW(window_), nullptr, &geometry, GDK_HINT_MIN_SIZE);
    g_signal_connect(window_, "destroy", G_CALLBACK(&GtkShell::on_window_destroyed), this);

    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "settings", settings, nullptr));
    g_object_unref(settings);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(&GtkShell::on_decide_policy), this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(&GtkShell::on_load_changed), this);

    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    gtk_widget_show_all(window_);
    webkit_web_view_load_uri(view_, w.url.c_str());
  }

  static gboolean on_loop_ready(gpointer self_ptr) {
    auto* self = static_cast<GtkShell*>(self_ptr);
    self->create_window();
    Result<void> ready = (*self->setup_)();
    if (!ready) {
      self->outcome_ = ShellRun{ShellRun::End::setup_failed, ready.error()};
      gtk_widget_destroy(self->window_);
    }
    return G_SOURCE_REMOVE;
  }

  static gboolean on_stop_signal(gpointer self_ptr) {
    static_cast<GtkShell*>(self_ptr)->close_window();
    return G_SOURCE_CONTINUE;
  }

  static void on_window_destroyed(GtkWidget*, gpointer self_ptr) {
    auto* self = static_cast<GtkShell*>(self_ptr);
    self->window_ = nullptr;
    self->view_ = nullptr;
    gtk_main_quit();
  }

  static void on_scheme_request(WebKitURISchemeRequest* request, gpointer self_ptr) {
    auto* self = static_cast<GtkShell*>(self_ptr);
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    if (!uri || !self->is_app_uri(uri)) {
      GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "origen desconocido");
      webkit_uri_scheme_request_finish_error(request, error);
      g_error_free(error);
      return;
    }
    const char* path = webkit_uri_scheme_request_get_path(request);
    auto* job = new ServeJob{self->spec_.serve, path ? path : "", {}, WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request))};
    GTask* task = g_task_new(nullptr, nullptr, &on_served, nullptr);
    g_task_set_task_data(task, job, [](gpointer p) { delete static_cast<ServeJob*>(p); });
    g_task_run_in_thread(task, &serve_in_thread);
    g_object_unref(task);
  }

  // Only the application origin is shown in the window; links elsewhere go through the host's
  // external-link command, and pop-up windows are never opened.
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self_ptr) {
    auto* self = static_cast<GtkShell*>(self_ptr);
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitURIRequest* request =
        webkit_navigation_action_get_request(webkit_navigation_policy_decision_get_navigation_action(navigation));
    std::string_view uri = webkit_uri_request_get_uri(request);
    if (self->is_app_uri(uri) || uri == "about:blank" || uri == "about:srcdoc")
      webkit_policy_decision_use(decision);
    else
      webkit_policy_decision_ignore(decision);
    return TRUE;
  }

  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self_ptr) {
    auto* self = static_cast<GtkShell*>(self_ptr);
    if (event != WEBKIT_LOAD_FINISHED || !self->probe_ || self->probe_told_) return;
    self->probe_told_ = true;
    self->probe_->page_loaded(*self);
  }

  static void on_script_done(GObject* view, GAsyncResult* result, gpointer data) {
    std::unique_ptr<std::function<void(Result<std::string>)>> done(
        static_cast<std::function<void(Result<std::string>)>*>(data));
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
    if (!value) {
      std::string text = error ? error->message : "error desconocido";
      g_clear_error(&error);
      (*done)(fail(text));
      return;
    }
    std::string text = "null";
    if (jsc_value_is_string(value)) {
      char* s = jsc_value_to_string(value);
      text = s;
      g_free(s);
    }
    g_object_unref(value);
    (*done)(text);
  }

  static void on_snapshot_done(GObject* view, GAsyncResult* result, gpointer data) {
    std::unique_ptr<std::pair<std::string, std::function<void(Result<void>)>>> job(
        static_cast<std::pair<std::string, std::function<void(Result<void>)>>*>(data));
    GError* error = nullptr;
    cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(view), result, &error);
    if (!surface) {
      std::string text = error ? error->message : "error desconocido";
      g_clear_error(&error);
      job->second(fail(text));
      return;
    }
    cairo_status_t status = cairo_surface_write_to_png(surface, job->first.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
      job->second(fail(cairo_status_to_string(status)));
      return;
    }
    job->second({});
  }

  ShellSpec spec_;
  ShellProbe* probe_;
  std::string origin_;
  WebKitWebContext* context_ = nullptr;
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  const std::function<Result<void>()>* setup_ = nullptr;
  ShellRun outcome_;
  bool probe_told_ = false;
};

}  // namespace

Result<std::unique_ptr<Shell>> create_shell(ShellSpec spec, ShellProbe* probe) {
  auto shell = std::make_unique<GtkShell>(std::move(spec), probe);
  if (auto built = shell->build(); !built) return fail(built.error());
  return std::unique_ptr<Shell>(std::move(shell));
}

}  // namespace ledgora::platform
