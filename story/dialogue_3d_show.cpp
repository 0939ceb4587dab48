/*
 * Shows a 3D character in a dialogue picture: the model stands far off in the scene and its own
 * camera draws it into a render texture on a RawImage. Init clears the previous model and asks the
 * pool for the new one; OnLoaded then builds root, layer, texture and camera and calls back. Clips
 * are named from pose, mood and action, and PlayAnim cross-fades to them. Idle loops, sequences
 * and talking are chains of delayed calls, which hold a weak reference and are stopped before a
 * new chain takes over. Clear undoes what OnLoaded set up and must run before another model is
 * shown.
 */
#include "story/dialogue_3d_show.h"

#include <charconv>
#include <cmath>
#include <ctime>

#include "graphics/camera/render_texture_utility.h"
#include "platform/engine/animator.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas_group.h"
#include "platform/engine/console.h"
#include "platform/engine/curve.h"
#include "platform/engine/game_object.h"
#include "platform/engine/layer_mask.h"
#include "platform/engine/raw_image_picture.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/renderers.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "platform/tween/tweener.h"
#include "resource/pool/f_pool_manager.h"
#include "script_helpers/game_utility.h"

namespace Game::Dialogue {

using engine::Color;
using engine::GameObject;
using engine::Transform;

namespace {

// In these three tables the index is the enum value, so their order must follow the enumerators.
// The words are also the parts of clip names, as in "daiji_weixiao_sh".
constexpr const char* kDlgPoses[] = {"daiji", "chayao", "fumao", "chuibi", "woquan", "motou"};
constexpr const char* kDlgMoods[] = {"moren", "weixiao", "daxiao", "yihuo", "jiandingxiao",
                                  "yaoya", "ganga",   "jingya", "heiyan", "jingkong"};
constexpr const char* kDlgActions[] = {"zl", "sh"};

// `out` is written only on a match, so a failed parse leaves the caller's value alone.
template <class E, std::size_t N>
bool ParseName(std::string_view text, const char* const (&names)[N], E& out) {
    for (std::size_t i = 0; i < N; ++i)
        if (text == names[i]) {
            out = static_cast<E>(i);
            return true;
        }
    return false;
}

template <std::size_t N>
const char* NameAt(int i, const char* const (&names)[N]) {
    // A value outside the table gives an empty text, so the clip name built from it is simply not
    // found.
    return i >= 0 && static_cast<std::size_t>(i) < N ? names[i] : "";
}

void DlgSetLayerRecursively(GameObject* go, int layer) {
    // A negative layer means that no such layer exists; the subtree then keeps the layers it has.
    if (!go || layer < 0) return;
    go->SetLayer(layer);
    Transform* t = go->GetTransform();
    for (int i = 0; i < t->ChildCount(); ++i) DlgSetLayerRecursively(t->GetChild(i)->GetGameObject(), layer);
}

void DlgRenderersUnder(GameObject* go, std::vector<engine::Renderer*>& out) {
    out.clear();
    if (go) go->GetComponentsInChildren<engine::Renderer>(out, true);
}

const Color kDlgGrey{0.5f, 0.5f, 0.5f, 1};
const Color kDlgWhite{1, 1, 1, 1};
const Color kDlgClear{0, 0, 0, 0};

}  // namespace

const char* PoseName(EStoryRolePose p) { return NameAt(static_cast<int>(p), kDlgPoses); }
const char* MoodName(EStoryRoleMood m) { return NameAt(static_cast<int>(m), kDlgMoods); }
const char* ActionName(EStoryRoleAction a) { return NameAt(static_cast<int>(a), kDlgActions); }
bool ParsePose(std::string_view text, EStoryRolePose& out) { return ParseName(text, kDlgPoses, out); }
bool ParseMood(std::string_view text, EStoryRoleMood& out) { return ParseName(text, kDlgMoods, out); }
bool ParseAction(std::string_view text, EStoryRoleAction& out) { return ParseName(text, kDlgActions, out); }

// ---- loading ----

void Dialogue3DShow::Init(const std::string& path, int index, int animVersion, FinishCallBack finishCB) {
    if (!Image) Image = GetGameObject()->GetComponent<engine::RawImage>();
    // Whatever was shown goes first, so a load that fails leaves the picture without a model.
    Clear();
    // Version 1 takes the older model: for "kebi" that is "Roles/kebi/high", otherwise
    // "Roles/kebi/kebi_juqing".
    mUseOldVersionAnim = animVersion == 1;
    const std::string templatePath =
        mUseOldVersionAnim ? "Roles/" + path + "/high" : "Roles/" + path + "/" + path + "_juqing";
    // Numbers the requests so that OnLoaded can tell a late result: if Init runs twice before the
    // first model arrives, that model carries 1 against a current 2 and is destroyed.
    const std::uint64_t request = ++request_;
    FrameWork::FPoolManager* pool = FrameWork::FPoolManager::Instance();
    if (!pool) {
        engine::Console::LogError(std::string(kLoadFailed) + templatePath);
        return;
    }
    // Weak, because this object may be destroyed while the load is under way.
    engine::Ref<Dialogue3DShow> self(this);
    pool->InstantiateObjectFromPool(
        templatePath,
        core::Delegate<void(engine::Object*)>([self, path, index, templatePath, finishCB, request](engine::Object* obj) {
            if (!obj) {
                engine::Console::LogError(std::string(kLoadFailed) + templatePath);
                return;
            }
            Dialogue3DShow* show = self.Get();
            if (!show) {
                // With the requester gone nobody owns the instance, so it is destroyed here. A
                // transform is traded for its scene object, which is what has to go.
                auto* t = dynamic_cast<Transform*>(obj);
                engine::Destroy(t ? static_cast<engine::Object*>(t->GetGameObject()) : obj);
                return;
            }
            show->OnLoaded(obj, path, index, templatePath, finishCB, request);
        }),
        kPoolName);
}

void Dialogue3DShow::OnLoaded(engine::Object* obj, const std::string& path, int index, const std::string& templatePath,
                              FinishCallBack finishCB, std::uint64_t request) {
    (void)templatePath;
    // The pool hands out the instance's transform; a scene object itself is taken as well.
    auto* model = dynamic_cast<GameObject*>(obj);
    if (auto* t = dynamic_cast<Transform*>(obj)) model = t->GetGameObject();
    // Not a scene object, this object gone, or a later Init asked for another model meanwhile.
    if (!model || !GetGameObject() || request != request_) {
        engine::Destroy(model ? static_cast<engine::Object*>(model) : obj);
        return;
    }
    model->SetActive(true);
    GameObject* root = GameObject::Create("Dialogue3DRole_" + path);
    RoleRoot = root;
    // Roles stand 100 units apart along x, so index 2 is 200 to the left of index 0. The camera's
    // far plane is at 10, which keeps neighbours out of each other's pictures.
    root->GetTransform()->SetPosition({RoleRootPos.x - static_cast<float>(index) * 100, RoleRootPos.y, RoleRootPos.z});
    Transform* mt = model->GetTransform();
    mt->SetParent(root->GetTransform(), false);
    LoadObj = model;
    mt->SetLocalPosition(path == "kebi" ? RolePos_1 : path == "yaerlita" ? RolePos_2 : RolePos);
    mt->SetEulerAngles(RoleRot);

    // Must be read before the layer is changed below, as Clear puts this value back.
    InitLayer = model->Layer();
    // Created before the layer pass, so the effect root gets the picture's layer along with the
    // model.
    GameObject* effects = GameObject::Create("EffectRoot");
    effects->GetTransform()->SetParent(mt, false);
    EffectRoot = effects;
    const int layer = engine::LayerMask::NameToLayer(MASK_NAME);
    DlgSetLayerRecursively(model, layer);
    Anim = model->GetComponentInChildren<engine::Animator>(true);

    std::vector<engine::Renderer*> renderers;
    DlgRenderersUnder(model, renderers);
    for (engine::Renderer* r : renderers)
        for (const auto& m : r->Materials()) {
            // A renderer may have empty material slots.
            if (!m) continue;
            if (m->HasProperty("RTMODE") && !m->IsKeywordEnabled("RTMODE")) m->EnableKeyword("RTMODE");
            if (m->HasProperty("_ColorMask")) m->SetFloat("_ColorMask", 15);
        }

    // Both stay 0 when there is no image or it has no rect; fractions of the rect's size are
    // dropped.
    int width = 0, height = 0;
    if (engine::RawImage* image = Image.Get())
        if (engine::RectTransform* rt = image->rectTransform()) {
            const engine::Rect r = rt->GetRect();
            width = static_cast<int>(r.width);
            height = static_cast<int>(r.height);
        }
    mRT = RenderTextureUtility::New(width, height, 32, engine::RenderTextureFormat::DefaultHDR,
                                    engine::RenderTexture::ReadWrite::Default, 4);
    if (engine::RawImage* image = Image.Get()) engine::SetRawImageRenderTexture(image, mRT);

    // The picture starts grey and the flag is set by hand, because FadeIn does nothing unless
    // isGray is true. A reused object may still hold false from its last model.
    SetPictureColor(kDlgGrey);
    isGray = true;
    FadeIn(0.5f);

    auto* cam = root->AddComponent<engine::Camera>();
    cam->SetOrthographic(false);
    cam->SetFieldOfView(30);
    cam->SetFarClipPlane(10);
    cam->useOcclusionCulling = false;
    cam->allowHDR = false;
    cam->allowMSAA = false;
    cam->clearFlags = engine::Camera::ClearFlags::SolidColor;
    cam->backgroundColor = kDlgClear;
    // Only the model's layer is drawn: layer 8 gives the mask 256. Without a valid layer the mask
    // is 0 and nothing is drawn, which also avoids shifting by a negative count.
    cam->cullingMask = layer >= 0 ? (1 << layer) : 0;
    cam->targetTexture = mRT;

    // Called last, so the receiver finds the animator, texture and camera in place and can start
    // animations at once. A failed or outdated load does not reach it.
    if (finishCB) finishCB(this);
}

// ---- clips and poses ----

float Dialogue3DShow::ClipLength(std::string_view name) const {
    // Zero covers a missing animator, controller or clip and a clip without length; callers read
    // it as "nothing to wait for".
    const engine::Animator* a = Anim.Get();
    if (!a || !a->runtimeAnimatorController) return 0;
    for (const auto& c : a->runtimeAnimatorController->animationClips)
        if (c && c->Name() == name && c->length > 0) return c->length;
    return 0;
}

std::string Dialogue3DShow::GetAnimName(EStoryRolePose p, EStoryRoleMood m, EStoryRoleAction a) {
    std::string name = std::string(PoseName(p)) + "_" + MoodName(m) + "_" + ActionName(a);
    // A missing clip is logged and replaced by DefaultAnim, so callers still get a name to play.
    if (HasClip(name)) return name;
    engine::Console::LogError(std::string(kNoClip) + name);
    return DefaultAnim;
}

std::string Dialogue3DShow::GetAnimName(const Dialogue3DRoleState& s) { return GetAnimName(s.Pose, s.Mood, s.Action); }

std::string Dialogue3DShow::GetAnimName(const std::vector<std::string>& strings) {
    // Too few parts fall back without a log line, and parts after the third are ignored. The words
    // are not checked against the tables; the clip lookup decides.
    if (strings.size() < 3) return DefaultAnim;
    std::string name = strings[0] + "_" + strings[1] + "_" + strings[2];
    if (HasClip(name)) return name;
    engine::Console::LogError(std::string(kNoClip) + name);
    return DefaultAnim;
}

void Dialogue3DShow::Schedule(float delay, Callback call) {
    GameUtility::DelayRun(this, delay, GameUtility::CallBack([call] {
                              if (call) call();
                          }));
}

float Dialogue3DShow::ChangePose(EStoryRolePose targetPose, Callback callback) {
    float length = 0;
    bool scheduled = false;
    if (targetPose != CurPoseState) {
        // The name needs the old pose, so it is built before CurPoseState is overwritten. From
        // daiji to chayao it is "daiji_to_chayao".
        const std::string name = std::string(PoseName(CurPoseState)) + "_to_" + PoseName(targetPose);
        // The pose counts as changed even when no transition clip exists; the return value is then
        // 0 and the caller goes straight on.
        CurPoseState = targetPose;
        length = ClipLength(name);
        if (length > 0) {
            PlayAnim(name);
            Schedule(length, callback);
            scheduled = true;
        } else {
            engine::Console::LogError(std::string(kNoTransition) + name);
        }
    }
    // The callback comes once either way: after the transition when one plays, otherwise here,
    // before this method returns.
    if (!scheduled && callback) callback();
    return length;
}

void Dialogue3DShow::PlayAnim(const std::string& animName, float timeoffset) {
    engine::Animator* a = Anim.Get();
    engine::RawImage* image = Image.Get();
    const GameObject* shown = image ? image->GetGameObject() : GetGameObject();
    // A name that is already current is not restarted. While the picture is inactive the request
    // is dropped and CurAnimName stays as it was, so the same name can be asked for again later.
    if (!a || !shown || !shown->ActiveInHierarchy() || animName == CurAnimName) return;
    CurAnimName = animName;
    a->CrossFade(animName, 0.1f, -1, timeoffset);
}

// ---- idle loop ----

int Dialogue3DShow::DrawCycles() {
    // A generator supplied from outside takes precedence, which makes the draw repeatable.
    // Otherwise all instances share one that is seeded from the clock on first use.
    if (random) return random->Range(1, 5);
    static engine::SeededRandom own(static_cast<std::uint64_t>(std::time(nullptr)));
    return own.Range(1, 5);
}

void Dialogue3DShow::InitDefaultAni(const std::optional<Dialogue3DRoleState>& state) {
    DefaultState = state ? *state : Dialogue3DRoleState{};
    DefaultAnim = GetAnimName(*DefaultState);
    DefaultAnimTime = ClipLength(DefaultAnim);
    // The blink clip goes by the idle clip's name plus "_z": "daiji_moren_zl" has
    // "daiji_moren_zl_z". A length of 0 tells PlayDefault that there is none.
    DefaultAnimZ = DefaultAnim + "_z";
    DefaultAnimZTime = ClipLength(DefaultAnimZ);
    // Current and default pose are set alike, so the ChangePose in PlayDefault finds nothing to
    // change and the idle clip starts without a transition.
    CurPoseState = DefaultPoseState = DefaultState->Pose;
    PlayDefault();
}

void Dialogue3DShow::InitDefaultAniByStrings(const std::vector<std::string>& states) {
    if (mUseOldVersionAnim) {
        if (states.empty()) {
            engine::Console::LogError(kOldStatesEmpty);
            return;
        }
        // Older models have no pose, mood and action scheme; the first text is the clip name
        // itself.
        DefaultAnim = states[0];
        PlayDefault();
        return;
    }
    Dialogue3DRoleState s;
    EStoryRolePose p;
    EStoryRoleMood m;
    EStoryRoleAction a;
    // All three must parse, or the state keeps its defaults as a whole; a valid pose beside an
    // unknown mood is not used.
    if (states.size() >= 3 && ParsePose(states[0], p) && ParseMood(states[1], m) && ParseAction(states[2], a)) {
        s.Pose = p;
        s.Mood = m;
        s.Action = a;
    }
    InitDefaultAni(s);
}

// The idle loop has three waiting stages and any one may be pending, so all three handles are
// stopped and emptied.
void Dialogue3DShow::StopPlayDefault() {
    StopRoutine(mPlayDefaultCor_1);
    StopRoutine(mPlayDefaultCor_2);
    StopRoutine(mPlayDefaultCor_3);
    mPlayDefaultCor_1 = mPlayDefaultCor_2 = mPlayDefaultCor_3 = {};
}

void Dialogue3DShow::PlayDefault() {
    if (mUseOldVersionAnim) {
        PlayAnim(DefaultAnim);
        return;
    }
    // First stage: go back to the default pose and wait for its transition, which is 0 when the
    // pose is already right.
    const float t = ChangePose(DefaultPoseState);
    engine::Ref<Dialogue3DShow> self(this);
    mPlayDefaultCor_1 = GameUtility::DelayRun(this, t, GameUtility::CallBack([self] {
        Dialogue3DShow* s = self.Get();
        if (!s) return;
        s->PlayAnim(s->DefaultAnim);
        // Without a blink clip the loop ends here, with the idle clip left playing.
        if (s->DefaultAnimZTime <= 0) {
            engine::Console::LogWarning(s->DefaultAnim + kNoBlink);
            return;
        }
        const int n = s->DrawCycles();
        // Second stage: the idle clip runs n times before the blink. With a length of 2 seconds
        // and n = 3 the blink comes after 6.
        s->mPlayDefaultCor_2 = GameUtility::DelayRun(s, s->DefaultAnimTime * static_cast<float>(n), GameUtility::CallBack([self] {
            Dialogue3DShow* b = self.Get();
            if (!b) return;
            b->PlayAnim(b->DefaultAnimZ);
            b->mPlayDefaultCor_3 = GameUtility::DelayRun(b, b->DefaultAnimZTime, GameUtility::CallBack([self] {
                // Third stage: once the blink is over the cycle starts afresh, with a new draw for
                // the number of rounds.
                if (Dialogue3DShow* d = self.Get()) d->PlayDefault();
            }));
        }));
    }));
}

// ---- sequences ----

void Dialogue3DShow::Play(const std::vector<std::optional<Dialogue3DRoleState>>& states) {
    // Ends the idle loop and any earlier sequence, whose delayed clips would otherwise cut into
    // this one.
    StopAllRoutines();
    float t = 0;
    engine::Ref<Dialogue3DShow> self(this);
    for (const auto& entry : states) {
        // An empty entry stands for the default state and is skipped when none has been set.
        const std::optional<Dialogue3DRoleState>& s = entry ? entry : DefaultState;
        if (!s) continue;
        const std::string name = GetAnimName(*s);
        Schedule(t, Callback([self, name] {
            if (Dialogue3DShow* d = self.Get()) d->PlayAnim(name);
        }));
        // `t` is the start of the next entry. Times 2, 0 (with a clip of 1.5) and 1 start at 0, 2
        // and 3.5. Nothing is scheduled after the last one, so the idle loop does not resume by
        // itself.
        t += s->Time > 0 ? s->Time : ClipLength(name);
    }
}

void Dialogue3DShow::PlayByStrings(const std::vector<std::string>& states) {
    if (mUseOldVersionAnim) {
        if (states.empty()) {
            engine::Console::LogError(kOldStatesEmpty);
            return;
        }
        PlayAnim(states[0]);
        return;
    }
    EStoryRolePose pose;
    // Only the pose has to parse, as it drives the transition; mood and action are checked later
    // through the clip name. On failure the idle loop is left running.
    if (states.empty() || !ParsePose(states[0], pose)) {
        engine::Console::LogError(kParseFailed);
        return;
    }
    StopPlayDefault();
    const float t = ChangePose(pose);
    engine::Ref<Dialogue3DShow> self(this);
    Schedule(t, Callback([self, states] {
        if (Dialogue3DShow* d = self.Get()) d->PlayAnim(d->GetAnimName(states));
    }));
}

void Dialogue3DShow::AutoTalk(float totalTime, EStoryRolePose postState, EStoryRoleMood moodState) {
    StopAllRoutines();
    const float u = ChangePose(postState);
    engine::Ref<Dialogue3DShow> self(this);
    Schedule(u, Callback([self, totalTime, u, postState, moodState] {
        Dialogue3DShow* d = self.Get();
        if (!d) return;
        d->PlayAnim(d->GetAnimName(postState, moodState, EStoryRoleAction::sh));
        // The total includes the transition: with 5 seconds and a transition of 1, the talking
        // clip has 4 before the idle loop returns.
        d->Schedule(totalTime - u, Callback([self] {
            if (Dialogue3DShow* e = self.Get()) e->PlayDefault();
        }));
    }));
}

void Dialogue3DShow::PlayAnimByCfg(const std::string& aniCfg) {
    StopAllRoutines();
    float t = 0;
    engine::Ref<Dialogue3DShow> self(this);
    // Entries read "name" or "name#seconds", joined by "|". With "a#2|b", a starts at 0, b at 2,
    // and the idle loop returns when b's clip length has passed.
    std::string_view rest = aniCfg;
    while (true) {
        const std::size_t bar = rest.find('|');
        // Without a bar `bar` is npos and substr takes the whole rest; the same holds for the '#'
        // below.
        const std::string_view entry = rest.substr(0, bar);
        const std::size_t hash = entry.find('#');
        const std::string name(entry.substr(0, hash));
        float seconds = 0;
        if (hash != std::string_view::npos) {
            const std::string_view value = entry.substr(hash + 1);
            float parsed = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), parsed);
            // The number must fill the whole field, so "1.5s" counts as no time and the clip's own
            // length is used.
            if (ec == std::errc() && end == value.data() + value.size() && std::isfinite(parsed)) seconds = parsed;
        }
        Schedule(t, Callback([self, name] {
            if (Dialogue3DShow* d = self.Get()) d->PlayAnim(name);
        }));
        t += seconds > 0 ? seconds : ClipLength(name);
        engine::Console::Log(std::to_string(t));
        if (bar == std::string_view::npos) break;
        rest.remove_prefix(bar + 1);
    }
    // `t` is now the end of the last entry, so the idle loop takes over when the sequence is done.
    Schedule(t, Callback([self] {
        if (Dialogue3DShow* d = self.Get()) d->PlayDefault();
    }));
}

// ---- picture ----

void Dialogue3DShow::SetPictureColor(Color c) {
    if (engine::RawImage* image = Image.Get()) image->SetColor(c);
}

namespace {

// Getter and setter look the image up through a weak reference, so a tween that outlives the image
// does nothing.
std::shared_ptr<tween::Tweener> DlgPictureTween(engine::Ref<engine::RawImage> image, Color end, float time) {
    return tween::ToColor(
        [image] {
            engine::RawImage* i = image.Get();
            return i ? i->GetColor() : Color{};
        },
        [image](Color c) {
            if (engine::RawImage* i = image.Get()) i->SetColor(c);
        },
        end, time);
}

// Ends a running fade where it is, whereas CompleteFade takes it to its end colour.
void StopFade(std::shared_ptr<tween::Tweener>& t) {
    if (t && t->IsActive()) t->Kill();
}

void CompleteFade(const std::shared_ptr<tween::Tweener>& t) {
    if (t && t->IsActive()) t->Complete();
}

}  // namespace

void Dialogue3DShow::FadeIn(float time) {
    if (!isGray) return;
    // A fade the other way still running would fight this one for the colour.
    StopFade(mFadeOutTweener);
    mFadeInTweener = DlgPictureTween(Image, kDlgWhite, time);
    // isGray tells where the picture is heading, not its present colour: it flips as the fade
    // starts, so a second FadeIn during the fade is ignored.
    isGray = false;
}

void Dialogue3DShow::FadeOut(float time) {
    if (isGray) return;
    StopFade(mFadeInTweener);
    mFadeOutTweener = DlgPictureTween(Image, kDlgGrey, time);
    isGray = true;
}

// Fades to fully transparent and leaves isGray untouched.
void Dialogue3DShow::FadeAway(float time) { mFadeAwayTweener = DlgPictureTween(Image, kDlgClear, time); }

void Dialogue3DShow::HideImmediately() {
    // Running fades jump to their end colours. FadeAway's comes last, so transparent wins if it
    // was running; without it the picture stays visible.
    CompleteFade(mFadeInTweener);
    CompleteFade(mFadeOutTweener);
    CompleteFade(mFadeAwayTweener);
}

engine::CanvasGroup* Dialogue3DShow::CanvasGroup() {
    // Looked up on first need and again as long as none has been found.
    if (!mCanvasGroup) mCanvasGroup = GetGameObject()->GetComponent<engine::CanvasGroup>();
    return mCanvasGroup.Get();
}

void Dialogue3DShow::ClearEffect() {
    GameObject* effects = EffectRoot.Get();
    if (!effects) return;
    Transform* t = effects->GetTransform();
    // Counting down keeps the remaining indices valid, whether a destroyed child leaves the list
    // at once or later.
    for (int i = t->ChildCount() - 1; i >= 0; --i) engine::Destroy(t->GetChild(i)->GetGameObject());
}

void Dialogue3DShow::Clear() {
    // Comes first, so that no delayed clip of the old model plays on the next one.
    StopAllRoutines();
    mPlayDefaultCor_1 = mPlayDefaultCor_2 = mPlayDefaultCor_3 = {};
    CompleteFade(mFadeInTweener);
    CompleteFade(mFadeOutTweener);
    if (mRT) {
        if (engine::RawImage* image = Image.Get())
            if (engine::RawImageRenderTexture(image) == mRT) engine::SetRawImageRenderTexture(image, nullptr);
        RenderTextureUtility::Release(mRT);
        mRT.reset();
    }
    if (GameObject* model = LoadObj.Get()) {
        std::vector<engine::Renderer*> renderers;
        // Reverses the keyword, colour mask and layer changes of OnLoaded while the model still
        // exists.
        DlgRenderersUnder(model, renderers);
        for (engine::Renderer* r : renderers)
            for (const auto& m : r->Materials()) {
                if (!m) continue;
                if (m->HasProperty("RTMODE") && m->IsKeywordEnabled("RTMODE")) m->DisableKeyword("RTMODE");
                if (m->HasProperty("_ColorMask")) m->SetFloat("_ColorMask", 14);
            }
        DlgSetLayerRecursively(model, InitLayer);
        ClearEffect();
    }
    // Model, effect root and camera all hang on this root and go with it.
    if (GameObject* root = RoleRoot.Get()) engine::Destroy(root);
    LoadObj = nullptr;
    RoleRoot = nullptr;
    EffectRoot = nullptr;
    Anim = nullptr;
    // Left filled, it would make PlayAnim ignore the next model's first clip if that has the same
    // name.
    CurAnimName.clear();
}

// The role root is created outside this object's subtree, so it would stay in the scene if it were
// not destroyed here.
void Dialogue3DShow::OnDestroy() { Clear(); }

}  // namespace Game::Dialogue
