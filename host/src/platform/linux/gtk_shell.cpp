// The shell on Linux: a GTK 3 window with a WebKitGTK (webkit2gtk-4.1) web view. The application
// origin is a custom URI scheme registered as secure (the page is a secure context) and
// CORS-enabled; its requests are answered from the embedded assets off the main thread.
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <locale.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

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

// GTK's dialogs and WebKit's form controls take their language from the process locale, which
// is the session's. The window speaks the application's language instead: its UTF-8 locale when
// the system has one, and the message catalogues in that language in any case (LANGUAGE outranks
// the locale's own language unless the locale is "C"). Set in the environment before GTK starts,
// so that GTK and the web process, which inherits it, both read it.
void use_language(const std::string& language) {
  if (language.empty()) return;
  const std::string base = language.substr(0, language.find('_'));
  setenv("LANGUAGE", (language + ":" + base).c_str(), 1);
  for (const std::string& name : {language + ".UTF-8", language + ".utf8"}) {
    if (locale_t found = newlocale(LC_ALL_MASK, name.c_str(), static_cast<locale_t>(nullptr))) {
      freelocale(found);
      setenv("LC_ALL", name.c_str(), 1);
      return;
    }
  }
}

std::string js_string(JSCValue* object, const char* name) {
  JSCValue* value = jsc_value_object_get_property(object, name);
  std::string text;
  if (value && jsc_value_is_string(value)) {
    char* raw = jsc_value_to_string(value);
    text = raw;
    g_free(raw);
  }
  if (value) g_object_unref(value);
  return text;
}

// GTK would start a file dialog in the working directory; the user's documents folder is the
// usual place.
void start_in_documents(GtkFileChooser* chooser) {
  const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
  gtk_file_chooser_set_current_folder(chooser, documents && g_file_test(documents, G_FILE_TEST_IS_DIR) ? documents : g_get_home_dir());
}

// The native save dialog on the window's thread. GTK answers asynchronously through `response`,
// so the window keeps drawing while the dialog is open.
struct DialogJob {
  GtkFileChooserNative* dialog = nullptr;
  std::function<void(std::optional<std::filesystem::path>)> done;
};

void on_dialog_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<DialogJob> job(static_cast<DialogJob*>(data));
  std::optional<std::filesystem::path> chosen;
  // Escape answers DELETE_EVENT, closing the window CANCEL: everything but ACCEPT is a cancel.
  if (response == GTK_RESPONSE_ACCEPT) {
    if (gchar* file = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      chosen = std::filesystem::path(file);
      g_free(file);
    }
  }
  g_object_unref(dialog);
  job->done(std::move(chosen));
}

class GtkSaveDialog final : public SaveDialog {
 public:
  explicit GtkSaveDialog(GtkWidget** window) : window_(window) {}

  void ask(const SaveDialogSpec& spec, std::function<void(std::optional<std::filesystem::path>)> done) override {
    if (!*window_) return done(std::nullopt);
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(spec.title.c_str(), GTK_WINDOW(*window_),
                                                               GTK_FILE_CHOOSER_ACTION_SAVE, "_Guardar", "_Cancelar");
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    start_in_documents(chooser);
    gtk_file_chooser_set_current_name(chooser, spec.default_name.c_str());
    if (spec.filter) {
      GtkFileFilter* filter = gtk_file_filter_new();
      gtk_file_filter_set_name(filter, spec.filter->name.c_str());
      std::string pattern = "*.";
      for (char c : spec.filter->extension) {
        char up = static_cast<char>(g_ascii_toupper(c)), low = static_cast<char>(g_ascii_tolower(c));
        pattern += up == low ? std::string(1, c) : std::string("[") + low + up + "]";
      }
      gtk_file_filter_add_pattern(filter, pattern.c_str());
      gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
    }
    auto* job = new DialogJob{dialog, std::move(done)};
    g_signal_connect(dialog, "response", G_CALLBACK(on_dialog_response), job);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  }

 private:
  GtkWidget** window_;
};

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
    use_language(spec_.language);
    if (!gtk_init_check(nullptr, nullptr))
      return fail("no se pudo abrir la pantalla gráfica (revisa DISPLAY o WAYLAND_DISPLAY).");

    auto dirs = prepare_web_profile_dirs(spec_.app_id);
    if (!dirs) return fail(dirs.error());
    // An explicit, persistent profile: local storage and IndexedDB survive restarts, keyed by
    // the application origin.
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
        "base-data-directory", dirs->data.c_str(), "base-cache-directory", dirs->cache.c_str(), nullptr);
    context_ = webkit_web_context_new_with_website_data_manager(data);
    g_object_unref(data);
    webkit_web_context_set_sandbox_enabled(context_, TRUE);
    webkit_web_context_set_cache_model(context_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    if (!spec_.language.empty()) {
      // The page's language for its form controls and Accept-Language, e.g. "es-MX" then "es".
      std::string tag = spec_.language;
      std::replace(tag.begin(), tag.end(), '_', '-');
      const std::string base = tag.substr(0, tag.find('-'));
      const char* languages[] = {tag.c_str(), base.c_str(), nullptr};
      webkit_web_context_set_preferred_languages(context_, languages);
    }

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

  SaveDialog& save_dialog() override { return save_dialog_; }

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
    // The page's channel to the host: a message handler with reply, and the script that wraps it
    // in window.ledgoraHost, injected only into the application's own top-level document.
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    if (spec_.on_page_call) {
      std::string allowed = origin_ + "/*";
      const char* allow_list[] = {allowed.c_str(), nullptr};
      WebKitUserScript* script =
          webkit_user_script_new(spec_.page_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                 WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
      webkit_user_content_manager_add_script(content, script);
      webkit_user_script_unref(script);
      webkit_user_content_manager_register_script_message_handler_with_reply(content, spec_.page_channel.c_str(), nullptr);
      std::string signal = "script-message-with-reply-received::" + spec_.page_channel;
      g_signal_connect(content, signal.c_str(), G_CALLBACK(&GtkShell::on_page_call), this);
    }
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "settings", settings,
                                         "user-content-manager", content, nullptr));
    g_object_unref(settings);
    g_object_unref(content);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(&GtkShell::on_decide_policy), this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(&GtkShell::on_load_changed), this);
    g_signal_connect(view_, "run-file-chooser", G_CALLBACK(&GtkShell::on_run_file_chooser), this);

    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    gtk_widget_show_all(window_);
    webkit_web_view_load_uri(view_, w.url.c_str());
  }

  // A call from the page: read the message on this thread (the JavaScript value lives here), then
  // let the bridge check and dispatch it. The answer goes back through the kept reply object.
  static gboolean on_page_call(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                               gpointer self_ptr) {
    auto* self = static_cast<GtkShell*>(self_ptr);
    PageCall call;
    if (jsc_value_is_object(message)) {
      call.token = js_string(message, "t");
      call.command = js_string(message, "c");
      call.args_json = js_string(message, "a");
      call.bytes_name = js_string(message, "n");
      // Large byte arrays were posted to the application origin first; the message names them.
      if (!call.bytes_name.empty()) call.bytes_upload = js_string(message, "b");
    }
    call.page_uri = self->view_ ? self->page_uri() : "";
    JSCContext* context = JSC_CONTEXT(g_object_ref(jsc_value_get_context(message)));
    webkit_script_message_reply_ref(reply);
    auto holder = std::shared_ptr<WebKitScriptMessageReply>(reply, webkit_script_message_reply_unref);
    auto context_holder = std::shared_ptr<JSCContext>(context, g_object_unref);
    self->spec_.on_page_call(std::move(call), [holder, context_holder](std::string envelope) {
      JSCValue* value = jsc_value_new_string(context_holder.get(), envelope.c_str());
      webkit_script_message_reply_return_value(holder.get(), value);
      g_object_unref(value);
    });
    return TRUE;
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

  // A byte array the page posts to its own origin. The body is read by GIO off this thread into a
  // buffer of the announced length, so the window's thread never copies or parses it.
  struct UploadJob {
    GtkShell* shell;
    WebKitURISchemeRequest* request;
    GInputStream* body;
    std::string path;
    std::string token;
    ByteBuffer buffer;
    std::uint8_t beyond[1] = {};  // where a byte past the stated length would land
    ~UploadJob() {
      g_object_unref(body);
      g_object_unref(request);
    }
  };

  // A body that does not have exactly the stated length is refused whole: a file cut short (or
  // followed by more bytes than announced) must never be written as if it were complete.
  static constexpr const char* kUploadMismatch =
      "El archivo no llegó completo al programa (su tamaño no coincide con el anunciado); no se guardó nada. Vuelve a "
      "intentarlo.";

  static SchemeResponse plain_text(int status, std::string text) {
    return SchemeResponse{status, "text/plain; charset=utf-8", {{"Content-Type", "text/plain; charset=utf-8"}}, std::move(text)};
  }

  // The stated length: decimal digits only, nothing else; a number past 64 bits reads as the largest.
  static std::optional<std::uint64_t> stated_length(const char* text) {
    if (!text || !*text) return std::nullopt;
    std::uint64_t value = 0;
    for (const char* c = text; *c; ++c) {
      if (*c < '0' || *c > '9') return std::nullopt;
      unsigned digit = static_cast<unsigned>(*c - '0');
      value = value > (UINT64_MAX - digit) / 10 ? UINT64_MAX : value * 10 + digit;
    }
    return value;
  }

  void receive_upload(WebKitURISchemeRequest* request, std::string path) {
    SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
    const char* token = headers ? soup_message_headers_get_one(headers, "X-Ledgora-Token") : nullptr;
    // WebKit hands custom schemes no Content-Length: the page script states the length itself.
    std::optional<std::uint64_t> length =
        stated_length(headers ? soup_message_headers_get_one(headers, "X-Ledgora-Length") : nullptr);
    GInputStream* body = webkit_uri_scheme_request_get_http_body(request);
    if (!spec_.receive_upload || !token || (length && *length == 0) || !body) {
      if (body) g_object_unref(body);
      finish_request(request, plain_text(400, "solicitud incompleta"));
      return;
    }
    auto refuse = [&](int status, const std::string& text) {
      g_object_unref(body);
      finish_request(request, plain_text(status, text));
    };
    if (spec_.upload_token_valid && !spec_.upload_token_valid(token)) return refuse(403, "llamada rechazada");
    if (!length) return refuse(400, kUploadMismatch);
    if (*length > spec_.max_upload_bytes) return refuse(413, spec_.upload_too_large);
    ByteBuffer buffer;
    try {
      buffer = ByteBuffer(static_cast<std::size_t>(*length));
    } catch (const std::bad_alloc&) {
      return refuse(507, "memoria insuficiente para recibir el archivo");
    }
    auto* job = new UploadJob{this, WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)), body, std::move(path), token,
                              std::move(buffer)};
    g_input_stream_read_all_async(body, job->buffer.data(), job->buffer.size(), G_PRIORITY_DEFAULT, nullptr,
                                  &GtkShell::on_upload_read, job);
  }

  static void on_upload_read(GObject* stream, GAsyncResult* result, gpointer data) {
    std::unique_ptr<UploadJob> job(static_cast<UploadJob*>(data));
    gsize read = 0;
    GError* error = nullptr;
    bool complete = g_input_stream_read_all_finish(G_INPUT_STREAM(stream), result, &read, &error);
    g_clear_error(&error);
    if (!complete || read != job->buffer.size()) {
      finish_request(job->request, plain_text(400, kUploadMismatch));
      return;
    }
    // The stated length is all there; the body must end right here.
    UploadJob* pending = job.release();
    g_input_stream_read_async(pending->body, pending->beyond, sizeof pending->beyond, G_PRIORITY_DEFAULT, nullptr,
                              &GtkShell::on_upload_end, pending);
  }

  static void on_upload_end(GObject* stream, GAsyncResult* result, gpointer data) {
    std::unique_ptr<UploadJob> job(static_cast<UploadJob*>(data));
    GError* error = nullptr;
    gssize more = g_input_stream_read_finish(G_INPUT_STREAM(stream), result, &error);
    g_clear_error(&error);
    if (more != 0) {
      finish_request(job->request, plain_text(400, kUploadMismatch));
      return;
    }
    finish_request(job->request, job->shell->spec_.receive_upload(job->path, job->token, std::move(job->buffer)));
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
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    if (method && std::string_view(method) == "POST") return self->receive_upload(request, path ? path : "");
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

  // A file input of the page asks for files. WebKit's own chooser is opened while the click that
  // asked for it is still being dispatched, and GTK complains on every use of it
  // ("gtk_widget_event: assertion 'WIDGET_REALIZED_FOR_EVENT' failed"); this one is opened from
  // the main loop once that click is done, with the window's Spanish texts and the user's
  // documents folder.
  static gboolean on_run_file_chooser(WebKitWebView*, WebKitFileChooserRequest* request, gpointer self_ptr) {
    auto* job = new OpenJob{static_cast<GtkShell*>(self_ptr), WEBKIT_FILE_CHOOSER_REQUEST(g_object_ref(request)), nullptr};
    g_idle_add(&GtkShell::show_open_dialog, job);
    return TRUE;
  }

  struct OpenJob {
    GtkShell* shell;
    WebKitFileChooserRequest* request;
    GtkFileChooserNative* dialog;
    ~OpenJob() {
      if (dialog) g_object_unref(dialog);
      g_object_unref(request);
    }
  };

  static gboolean show_open_dialog(gpointer data) {
    auto* job = static_cast<OpenJob*>(data);
    GtkShell* self = job->shell;
    if (!self->window_) {
      webkit_file_chooser_request_cancel(job->request);
      delete job;
      return G_SOURCE_REMOVE;
    }
    const bool several = webkit_file_chooser_request_get_select_multiple(job->request);
    job->dialog = gtk_file_chooser_native_new(several ? "Seleccionar archivos" : "Seleccionar archivo", GTK_WINDOW(self->window_),
                                              GTK_FILE_CHOOSER_ACTION_OPEN, "_Abrir", "_Cancelar");
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(job->dialog), TRUE);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(job->dialog);
    gtk_file_chooser_set_select_multiple(chooser, several);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    if (GtkFileFilter* filter = webkit_file_chooser_request_get_mime_types_filter(job->request))
      gtk_file_chooser_set_filter(chooser, filter);
    start_in_documents(chooser);
    g_signal_connect(job->dialog, "response", G_CALLBACK(&GtkShell::on_open_response), job);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(job->dialog));
    return G_SOURCE_REMOVE;
  }

  static void on_open_response(GtkNativeDialog*, gint response, gpointer data) {
    std::unique_ptr<OpenJob> job(static_cast<OpenJob*>(data));
    GSList* files = response == GTK_RESPONSE_ACCEPT ? gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(job->dialog)) : nullptr;
    if (!files) {
      webkit_file_chooser_request_cancel(job->request);
      return;
    }
    std::vector<const gchar*> paths;
    for (GSList* file = files; file; file = file->next) paths.push_back(static_cast<const gchar*>(file->data));
    paths.push_back(nullptr);
    webkit_file_chooser_request_select_files(job->request, paths.data());
    g_slist_free_full(files, g_free);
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
  GtkSaveDialog save_dialog_{&window_};
};

}  // namespace

Result<std::unique_ptr<Shell>> create_shell(ShellSpec spec, ShellProbe* probe) {
  auto shell = std::make_unique<GtkShell>(std::move(spec), probe);
  if (auto built = shell->build(); !built) return fail(built.error());
  return std::unique_ptr<Shell>(std::move(shell));
}

}  // namespace ledgora::platform
