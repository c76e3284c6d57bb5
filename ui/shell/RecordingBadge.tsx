import { useEffect, useState } from 'react';
import { useTranslation } from '../common/i18nReact';
import { videoLengthMs, type RecordingState } from './captureFlows';
import './recordingBadge.css';

/** Whole seconds of the video still to record, never below 0. */
export function secondsLeft(start: number, now: number, length = videoLengthMs): number {
  return Math.max(0, Math.ceil((length - (now - start)) / 1000));
}

/** The pill at the top centre while a video records: "Preparing video…", then the seconds left. */
export function RecordingBadge({ recording }: { recording: RecordingState }) {
  const { t } = useTranslation();
  const [now, setNow] = useState(() => performance.now());
  useEffect(() => {
    const timer = setInterval(() => setNow(performance.now()), 200);
    return () => clearInterval(timer);
  }, []);
  const { start } = recording;
  return (
    <div className="recording-badge">
      <span className="recording-dot" aria-hidden="true" />
      <span className="visually-hidden">{t('Recording a video')}</span>
      <span aria-hidden="true">
        {start === null ? t('Preparing video…') : t('Recording · {{seconds}}s', { seconds: secondsLeft(start, now) })}
      </span>
    </div>
  );
}
